#include "common/settings/inifile.h"

#include "common/settings/asciifold.h"
#include "common/settings/localeformat.h"
#include "engine/component/sdkfiles.h"
#include "platform/conversionerror.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A line of the file as the profile functions see it.
struct Line
{
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name;  // section or key, trimmed
    QString value; // key value, trimmed
};

Line classify(const QString &raw)
{
    Line l;
    const QString t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return l;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            l.kind = Line::Section;
            l.name = t.mid(1, close - 1).trimmed();
        }
        return l;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq > 0) {
        l.kind = Line::Key;
        l.name = t.left(eq).trimmed();
        l.value = t.mid(eq + 1).trimmed();
    }
    return l;
}

// The file's lines; nullopt when it exists but cannot be read, so that a
// write never replaces a file it could not see with just its own key.
// `raw`, when given, receives the bytes as read.
std::optional<QStringList> readLinesChecked(const QString &path, QByteArray *raw = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.exists() ? std::nullopt : std::optional<QStringList>(QStringList());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    if (raw)
        *raw = bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        text = ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break ends a line, it does not start one
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return lines;
}

QStringList readLines(const QString &path) { return readLinesChecked(path).value_or(QStringList()); }

// Programs side by side share the settings file: each read-modify-write
// holds an exclusive lock on the file's folder (the file itself is replaced
// by every write, so it cannot carry the lock). Released on destruction or
// when the process dies.
class FolderLock
{
public:
    explicit FolderLock(const QString &file)
        : m_fd(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd;
};

// Index range [first, end) of the lines of a section's body, or nullopt.
struct Range
{
    qsizetype header;
    qsizetype end;
};

std::optional<Range> findSection(const QStringList &lines, const QString &section)
{
    const QString wanted = foldAscii(section.trimmed());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line l = classify(lines[i]);
        if (l.kind == Line::Section && foldAscii(l.name) == wanted) {
            qsizetype end = i + 1;
            while (end < lines.size() && classify(lines[end]).kind != Line::Section)
                ++end;
            return Range{i, end};
        }
    }
    return std::nullopt;
}

std::optional<Line> findKey(const QStringList &lines, const QString &section, const QString &key,
                            qsizetype *index = nullptr)
{
    const auto range = findSection(lines, section);
    if (!range)
        return std::nullopt;
    const QString wanted = foldAscii(key.trimmed());
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const Line l = classify(lines[i]);
        if (l.kind == Line::Key && foldAscii(l.name) == wanted) {
            if (index)
                *index = i;
            return l;
        }
    }
    return std::nullopt;
}

QString unquote(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Sets one key in the file's lines: an existing key keeps its name and gets
// the value, a new key goes after the last key line of its section, a new
// section at the end after one empty line.
void setKey(QStringList &lines, const QString &section, const QString &key, const QString &clean)
{
    qsizetype at = -1;
    if (const auto existing = findKey(lines, section, key, &at)) {
        lines[at] = existing->name + QLatin1Char('=') + clean;
    } else if (const auto range = findSection(lines, section)) {
        qsizetype insertAt = range->header + 1;
        for (qsizetype i = range->header + 1; i < range->end; ++i) {
            if (classify(lines[i]).kind == Line::Key)
                insertAt = i + 1;
        }
        lines.insert(insertAt, key.trimmed() + QLatin1Char('=') + clean);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines.append(key.trimmed() + QLatin1Char('=') + clean);
    }
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(readLines(m_path), section).has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(readLines(m_path), section, key).has_value();
}

QStringList IniFile::readSection(const QString &section) const
{
    const QStringList lines = readLines(m_path);
    QStringList keys;
    const auto range = findSection(lines, section);
    if (!range)
        return keys;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const Line l = classify(lines[i]);
        if (l.kind == Line::Key)
            keys.append(l.name);
    }
    return keys;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto l = findKey(readLines(m_path), section, key);
    return l ? unquote(l->value) : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    return parseInteger(readString(section, key, QString()), &value) ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key, const QDateTime &defaultValue) const
{
    const QDateTime value = parseDateTime(readString(section, key, QString()));
    return value.isValid() ? value : defaultValue;
}

quint32 IniFile::readColor(const QString &section, const QString &key, quint32 defaultValue) const
{
    // A colour that is not a number falls back to the default instead of
    // breaking off whatever is being set up with it.
    int value = 0;
    return parseInteger(readString(section, key, formatColor(defaultValue)), &value) ? quint32(value) : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_batch) {
        m_batch->push_back(PendingKey{section, key, clean});
        return true;
    }
    return writeKeys({PendingKey{section, key, clean}});
}

void IniFile::beginBatch()
{
    m_batch.emplace();
}

bool IniFile::commitBatch()
{
    if (!m_batch)
        return true;
    const std::vector<PendingKey> keys = std::move(*m_batch);
    m_batch.reset();
    return keys.empty() || writeKeys(keys);
}

namespace {

IniFile::FailureHandler &failureHandler()
{
    static IniFile::FailureHandler handler;
    return handler;
}

} // namespace

void IniFile::setFailureHandler(FailureHandler handler)
{
    failureHandler() = std::move(handler);
}

bool IniFile::failed(const QString &reason) const
{
    if (failureHandler())
        failureHandler()(m_path, reason);
    return false;
}

bool IniFile::writeKeys(const std::vector<PendingKey> &keys)
{
    const FolderLock lock(m_path);
    QByteArray before;
    const std::optional<QStringList> current = readLinesChecked(m_path, &before);
    if (!current)
        return failed(QStringLiteral("the file cannot be read"));
    QStringList lines = *current;
    for (const PendingKey &k : keys)
        setKey(lines, k.section, k.key, k.value);

    QByteArray bytes;
    for (const QString &l : std::as_const(lines)) {
        bytes += l.toUtf8();
        bytes += '\n';
    }
    // Nothing to replace: the file already says exactly this.
    if (bytes == before)
        return true;
    QString error;
    if (!Sdk::writeFileWhole(m_path, bytes, &error))
        return failed(error);
    return true;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    return writeString(section, key, formatDateTime(value));
}

bool IniFile::writeColor(const QString &section, const QString &key, quint32 value)
{
    return writeString(section, key, formatColor(value));
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    return TryStrToInt(text, value);
}

QString IniFile::formatColor(quint32 value)
{
    return QLatin1Char('$') + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString IniFile::dateTimeFormat()
{
    return LocaleFormat::shortDateFormat() + QLatin1Char(' ') + LocaleFormat::longTimeFormat();
}

QString IniFile::formatDateTime(const QDateTime &value)
{
    return QLocale().toString(value, dateTimeFormat());
}

QDateTime IniFile::parseDateTime(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    return QLocale().toDateTime(text.trimmed(), dateTimeFormat());
}
