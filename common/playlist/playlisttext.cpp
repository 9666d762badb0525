// Playlist files as text: bounded reading, the encoding and the lines.
#include "common/playlist/playlistreaders.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>

#include <langinfo.h>

namespace Playlists::Detail {

namespace {

// The locale's 8-bit encoding. A UTF-8 locale cannot be it (the bytes have
// just failed as UTF-8): such files come from systems whose 8-bit text is
// Windows-1252.
QString decodeEightBit(const QByteArray &bytes)
{
    const QByteArray codeset = nl_langinfo(CODESET);
    if (codeset != "UTF-8") {
        QStringDecoder locale(codeset.constData(), QStringConverter::Flag::Stateless);
        if (locale.isValid()) {
            const QString text = locale.decode(bytes);
            if (!locale.hasError())
                return text;
        }
    }
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

QString decodeText(const QByteArray &bytes, bool utf8)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom); // drops the mark
        return decoder.decode(bytes);
    }
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = strict.decode(bytes);
    if (utf8 || !strict.hasError())
        return text;
    return decodeEightBit(bytes);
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
