#pragma once
// Names a compilation item gets on the disc. The limit is the main window's
// int_MaxChars: ISO 9660 levels 1 and 2 (12 and 31) also upper-case names and
// turn blanks, dots and dashes into "_"; any name whose length reaches the
// limit is cut to it with its extension kept and made unique among the cut
// names of its folder. Plain functions; any thread.
#include <QSet>
#include <QString>

namespace PrepareNames {

// Whether `maxChars` is an ISO level 1 or 2 limit with its character rules.
bool UsesIsoRules(int maxChars);

// Blanks, "." and "-" become "_" (letters keep their case): the folder path
// a file is handed to under the ISO rules.
QString IsoFolderPath(const QString &folder);
// Upper case (a to z only) and the character rule applied to the whole name.
QString IsoFolderName(const QString &name);
// Upper case (a to z only), the character rule applied to all but the
// extension (from the last ".").
QString IsoFileName(const QString &name);

// The extension of `name` from its last "." on; empty when it has none.
QString Extension(const QString &name);

// `name` cut to `maxChars` characters with its extension kept; a name
// shorter than the limit is returned as it is.
bool NeedsShortening(const QString &name, int maxChars);
QString Shorten(const QString &name, int maxChars);

// A name not in `used`: Name itself, else Name with its last characters
// before the extension replaced by 2, 3, ... (ABCDEFGH.TXT, ABCDEFG2.TXT,
// ..., ABCDEF10.TXT), so the length stays. Tries numbers until the candidate
// matches no used name exactly.
QString MakeUniqueName(const QString &Name, const QString &Ext, const QSet<QString> &used);

} // namespace PrepareNames
