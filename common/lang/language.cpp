/*
 * Looks up translated strings in a language file. findLanguageFile picks a .lng file in a folder,
 * and readCodePage reads the code page that file names. setCurrentLanguage stores the file and
 * code page in one process-wide record, which GetLangString reads. Each lookup reopens and
 * re-parses the file, and decodeText falls back from the code page to a byte-order mark, then
 * UTF-8, then windows-1252. Until setCurrentLanguage runs, or when the file cannot be opened,
 * every lookup returns the caller's default text.
 */
#include "common/lang/language.h"

#include "common/lang/meminifile.h"
#include "platform/conversionerror.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace {

struct Current
{
    QString file;
    int codePage = 0;
};

Current &current()
{
    // Built once on first use; until setCurrentLanguage runs it holds an empty file name and code
    // page 0.
    static Current c;
    return c;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Decodes by byte-order mark; nullopt when there is none.
std::optional<QString> decodeByBom(const QByteArray &bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (!encoding)
        return std::nullopt;
    QStringDecoder decoder(*encoding); // skips the mark by default
    return QString(decoder.decode(bytes));
}

QString decodeWithoutCodePage(const QByteArray &bytes)
{
    if (auto text = decodeByBom(bytes))
        return *text;
    // Stateless so hasError covers the whole buffer; any invalid UTF-8 sequence, such as a lone
    // byte 0xE9, sends the bytes to windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    // Latin-1 maps each byte to the code point of the same value, so this never fails.
    return ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
}

QByteArray encodingName(int codePage)
{
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 20127:
        return "US-ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        // For example 1251 gives "windows-1251"; a name Qt does not know leaves the decoder
        // invalid, and decodeText then falls back to detection.
        return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

namespace Lang {

QString decodeText(const QByteArray &bytes, int codePage)
{
    // Zero or a negative code page means the encoding is detected from the bytes.
    if (codePage <= 0)
        return decodeWithoutCodePage(bytes);
    QStringDecoder decoder(encodingName(codePage).constData());
    if (!decoder.isValid())
        return decodeWithoutCodePage(bytes);
    QString text = decoder.decode(bytes);
    // A byte-order mark of the file's own encoding is not text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString findLanguageFile(const QString &folder)
{
    QDir dir(folder);
    // Unsorted, so when several .lng files exist, which one is first depends on the directory's
    // order.
    const QStringList entries = dir.entryList({QStringLiteral("*.lng")},
                                              QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    if (entries.isEmpty())
        return {};
    return dir.absoluteFilePath(entries.first());
}

int readCodePage(const QString &languageFile)
{
    // Decoded with detection, because the code page is not known until this file has been read.
    const MemIniFile ini(decodeText(readAll(languageFile), 0));
    int value = 0;
    // A missing or non-numeric Codepage gives 0, which makes later decoding detect the encoding.
    return TryStrToInt(ini.readString(QStringLiteral("Language"), QStringLiteral("Codepage"), QString()), &value)
               ? value
               : 0;
}

void setCurrentLanguage(const QString &languageFile, int codePage)
{
    current() = Current{languageFile, codePage};
}

QString lookup(const QString &languageFile, int codePage, const QString &section, const QString &key,
               const QString &defaultText)
{
    if (languageFile.isEmpty())
        return defaultText;
    QFile f(languageFile);
    if (!f.open(QIODevice::ReadOnly))
        return defaultText;
    const MemIniFile ini(decodeText(f.readAll(), codePage));
    return ini.readString(section, key, defaultText);
}

} // namespace Lang

QString GetLangString(const QString &section, const QString &key, const QString &defaultText)
{
    return Lang::lookup(current().file, current().codePage, section, key, defaultText);
}

QString GetLangString(const char *section, const char *key, const char *defaultText)
{
    // Defaults are read as UTF-8, so non-ASCII default text keeps its characters.
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(defaultText));
}
