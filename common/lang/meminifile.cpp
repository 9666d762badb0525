/*
 * Parses the INI text once, at construction, into a list of sections in file order plus a hash
 * from each case-folded section name to its position in that list. Every query folds the asked
 * names the same way and reads only these two structures, never the text again. find is the one
 * route from a section name to its data, and the other queries go through it.
 */
#include "common/lang/meminifile.h"

#include "common/settings/asciifold.h"

MemIniFile::MemIniFile(const QString &text)
{
    // Null until the first section header, so key lines before any section are dropped by the
    // check below.
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            const QString key = foldAscii(name);
            auto it = m_index.constFind(key);
            if (it == m_index.constEnd()) {
                // The index is recorded before the append, so it equals the new section's position
                // (0 for the first section).
                m_index.insert(key, m_sections.size());
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            } else {
                // A repeated header points back at the earlier section, so its keys merge into
                // that one.
                current = &m_sections[*it];
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            continue;
        // Only the first "=" splits the line, so "Formula=a=b=c" gives the key "formula" folded
        // and the value "a=b=c"; a later duplicate key is skipped because the first insert wins.
        const QString key = foldAscii(QStringView(line).left(eq).trimmed());
        if (!current->values.contains(key))
            current->values.insert(key, line.mid(eq + 1).trimmed());
    }
}

const MemIniFile::Section *MemIniFile::find(const QString &section) const
{
    const auto it = m_index.constFind(foldAscii(section));
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

bool MemIniFile::sectionExists(const QString &section) const
{
    return find(section) != nullptr;
}

bool MemIniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *s = find(section);
    return s && s->values.contains(foldAscii(key));
}

QString MemIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = find(section);
    if (!s)
        return defaultValue;
    const auto it = s->values.constFind(foldAscii(key));
    return it == s->values.constEnd() ? defaultValue : *it;
}

QStringList MemIniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}
