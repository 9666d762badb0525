#include "common/lang/meminifile.h"

namespace {

QString fold(QStringView name)
{
    QString out = name.toString();
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

} // namespace

MemIniFile::MemIniFile(const QString &text)
{
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            const QString key = fold(name);
            auto it = m_index.constFind(key);
            if (it == m_index.constEnd()) {
                m_index.insert(key, m_sections.size());
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            } else {
                current = &m_sections[*it];
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            continue;
        const QString key = fold(QStringView(line).left(eq).trimmed());
        if (!current->values.contains(key))
            current->values.insert(key, line.mid(eq + 1).trimmed());
    }
}

const MemIniFile::Section *MemIniFile::find(const QString &section) const
{
    const auto it = m_index.constFind(fold(section));
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

bool MemIniFile::sectionExists(const QString &section) const
{
    return find(section) != nullptr;
}

bool MemIniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *s = find(section);
    return s && s->values.contains(fold(key));
}

QString MemIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = find(section);
    if (!s)
        return defaultValue;
    const auto it = s->values.constFind(fold(key));
    return it == s->values.constEnd() ? defaultValue : *it;
}

QStringList MemIniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}
