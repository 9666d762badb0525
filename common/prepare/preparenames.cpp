/*
 * Name rules for ISO-style disc names: ASCII upper-casing, turning spaces, dots and hyphens into
 * underscores, cutting names to a length while keeping the extension, and numbering a name until
 * it is unused. The helpers are independent functions, and the callers choose which to apply.
 * UsesIsoRules says which length limits call for the ISO changes.
 */
#include "common/prepare/preparenames.h"

namespace PrepareNames {

namespace {

// Only ASCII letters change case on the disc; other letters stay as they are.
QString asciiUpper(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

QString replaceSeparators(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-'))
            c = QLatin1Char('_');
    return text;
}

} // namespace

bool UsesIsoRules(int maxChars)
{
    // Only these two limits select the ISO rules.
    return maxChars == 12 || maxChars == 31;
}

QString IsoFolderPath(const QString &folder)
{
    // The path separators stay; only the characters inside names change.
    return replaceSeparators(folder);
}

QString IsoFolderName(const QString &name)
{
    return replaceSeparators(asciiUpper(name));
}

QString Extension(const QString &name)
{
    // The extension runs from the last dot and includes it: "a.tar.gz" gives ".gz", and a name
    // with no dot gives an empty extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString IsoFileName(const QString &name)
{
    const QString upper = asciiUpper(name);
    const QString ext = Extension(upper);
    // Only the part before the extension has its dots replaced, so "my.song-1.mp3" becomes
    // "MY_SONG_1.MP3".
    return replaceSeparators(upper.left(upper.size() - ext.size())) + ext;
}

bool NeedsShortening(const QString &name, int maxChars)
{
    // A name exactly maxChars long also counts as needing shortening, and a limit of zero or less
    // never does.
    return maxChars > 0 && name.size() >= maxChars;
}

QString Shorten(const QString &name, int maxChars)
{
    if (!NeedsShortening(name, maxChars))
        return name;
    const QString ext = Extension(name);
    // "abcdefghij.mp3" with a limit of 8 keeps 8-4=4 characters, giving "abcd.mp3". An extension
    // as long as the limit or longer leaves only the extension.
    return name.left(std::max<qsizetype>(0, maxChars - ext.size())) + ext;
}

QString MakeUniqueName(const QString &Name, const QString &Ext, const QSet<QString> &used)
{
    QString candidate = Name;
    // Numbering starts at 2, and the number replaces the end of the base so the length stays the
    // same: "TRACK.MP3" with ".MP3" keeps 9-4-1=4 characters, giving "TRAC2.MP3". A two-digit
    // number cuts one character more.
    for (int i = 2; used.contains(candidate); ++i) {
        const QString number = QString::number(i);
        const qsizetype keep = std::max<qsizetype>(0, Name.size() - Ext.size() - number.size());
        candidate = Name.left(keep) + number + Ext;
    }
    return candidate;
}

} // namespace PrepareNames
