// Playlist files as text: bounded reading, the encoding and the lines.
#include "common/playlist/playlistreaders.h"

#include <QFile>
#include <QFileInfo>

#include "engine/component/sdkfiles.h"

namespace Playlists::Detail {

QString decodeText(const QByteArray &bytes, bool utf8)
{
    return Sdk::decodeListText(bytes, utf8);
}

std::optional<QString> readText(const QString &path, qint64 maxBytes, bool utf8, QString *error)
{
    // A pipe or a device of the name is never opened: reading one may wait
    // for ever, or never end.
    if (const QString why = notAFileReason(QFileInfo(path).absoluteFilePath()); !why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.exists() ? QStringLiteral("it cannot be read: ") + file.errorString()
                               : QStringLiteral("it is not there");
        return std::nullopt;
    }
    // Read one byte past the bound rather than trust the size the file
    // system reports (a growing file, a file of /proc).
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("it cannot be read: ") + file.errorString();
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        *error = QStringLiteral("it is larger than %1 MiB, longer than any list of files").arg(maxBytes / (1024 * 1024));
        return std::nullopt;
    }
    QString text = decodeText(bytes, utf8);
    // Text in an encoding no mark names (UTF-32 read as UTF-16), or no text
    // at all: its NULs would cut every message and log line that names it.
    if (text.contains(QChar(u'\0'))) {
        *error = QStringLiteral("its text holds NUL characters: it is no playlist (a playlist is UTF-8, UTF-16 "
                                "with a byte-order mark, or 8-bit text)");
        return std::nullopt;
    }
    return text;
}

QStringList splitLines(const QString &text, QHash<qsizetype, LongLine> *tooLong)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        if (end - start > kMaxLineChars) {
            if (tooLong)
                tooLong->insert(lines.size(), {text.mid(start, 60), end - start});
            lines.append(QString());
        } else {
            lines.append(text.mid(start, end - start));
        }
        if (end >= n)
            break;
        // CR LF is one line end.
        start = end + (text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n') ? 2 : 1);
        if (start == n)
            break;
    }
    return lines;
}

LeftOut tooLongEntry(const LongLine &line, const QString &what)
{
    return {line.start + QStringLiteral("..."),
            QStringLiteral("%1 is longer than any path (%2 characters)").arg(what).arg(line.length)};
}

Playlist tooManyEntries()
{
    Playlist refused;
    refused.error = QStringLiteral("it names more than %1 files, more than any list of files").arg(kMaxEntries);
    return refused;
}

QString cutText(const QString &text)
{
    return text.size() > kMaxTextChars ? text.left(kMaxTextChars) : text;
}

} // namespace Playlists::Detail
