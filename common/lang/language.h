#pragma once
// Language files ("*.lng" beside the programs) and the text lookup.
//
// The process has one current language: the file path and code page that the
// main window's GetTranslation finds once at creation and hands to
// Lang::setCurrentLanguage. GetLangString reads that file afresh for every
// lookup (no cache, by design) and returns the text of Section/Key, or the
// English default when there is no file, no such section or no such key. A
// key present with an empty value gives the empty text.
//
// Decoding: code page > 0 decodes with "windows-<code page>" (65001 UTF-8,
// 1200/1201 UTF-16), skipping a byte-order mark of that encoding. Code page
// 0 (or one nobody knows): by byte-order mark when there is one, else UTF-8
// when the bytes are valid UTF-8, else Windows-1252.
//
// Thread: user-interface thread (the current language is set once before any
// lookup and only read afterwards).
#include <QByteArray>
#include <QString>

// The text for Section and Key in the current language file, else Default.
QString GetLangString(const QString &section, const QString &key, const QString &defaultText);
// The same for names and an English default written in the source (UTF-8).
QString GetLangString(const char *section, const char *key, const char *defaultText);

namespace Lang {

// First "*.lng" entry (any attributes) of `folder` in the order the directory
// listing gives, no sorting of our own. Full path, or empty when none.
QString findLanguageFile(const QString &folder);

// Integer Language/Codepage of the file read without a code page; 0 when the
// file, the section or the key is missing or the value is not a number.
int readCodePage(const QString &languageFile);

// The language all lookups use from now on ("" = English defaults).
void setCurrentLanguage(const QString &languageFile, int codePage);

// Text of a language file's bytes under the rules above.
QString decodeText(const QByteArray &bytes, int codePage);

// Lookup in a given file, independent of the current language.
QString lookup(const QString &languageFile, int codePage, const QString &section, const QString &key,
               const QString &defaultText);

} // namespace Lang
