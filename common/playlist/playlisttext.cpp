// Playlist files as text: bounded reading, the encoding and the lines.
#include "common/playlist/playlistreaders.h"

#include <QFile>

#include "engine/component/sdkfiles.h"

namespace Playlists::Detail {

QString decodeText(const QByteArray &bytes, bool utf8)
{
    return Sdk::decodeListText(bytes, utf8);
}

std::optional<QString> readText(const QString &path, qint64 maxBytes, bool utf8)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the bound rather than trust the size the file
    // system reports (a pipe or a growing file has none).
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return decodeText(bytes, utf8);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        lines.append(end - start > kMaxLineChars ? QString() : text.mid(start, end - start));
        if (end >= n)
            break;
        // CR LF is one line end.
        start = end + (text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n') ? 2 : 1);
        if (start == n)
            break;
    }
    return lines;
}

QString cutText(const QString &text)
{
    return text.size() > kMaxTextChars ? text.left(kMaxTextChars) : text;
}

} // namespace Playlists::Detail
