// Language files: finding the file, decoding by code page, byte-order mark
// or content, and the lookup rules of the in-memory INI reading.
#include "common/lang/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>

using namespace Qt::StringLiterals;

namespace {

// "Записать" and "Отмена" in code page 1251.
const QByteArray BurnCp1251("\xc7\xe0\xef\xe8\xf1\xe0\xf2\xfc");
const QByteArray CancelCp1251("\xce\xf2\xec\xe5\xed\xe0");

// Each test writes into a fresh temporary directory that is removed with the fixture; TearDown
// clears the process-wide current language so that no test leaks it into the next.
class LanguageTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // Creates or overwrites `name` in the temporary directory and returns its full path; the open
    // is checked with EXPECT, so a failure is reported but the test goes on.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void TearDown() override { Lang::setCurrentLanguage({}, 0); }
};

} // namespace

TEST_F(LanguageTest, CodePage1251ShowsCyrillic)
{
    // Runs the whole path: readCodePage reads the Codepage value, setCurrentLanguage makes the
    // file current, and GetLangString decodes the values with code page 1251.
    const QString path = write(u"Russian.lng"_s, "[Language]\r\nCodepage=1251\r\n[Buttons]\r\nBurn=" + BurnCp1251
                                                     + "\r\nCancel=" + CancelCp1251 + "\r\n");
    const int codePage = Lang::readCodePage(path);
    EXPECT_EQ(codePage, 1251);
    Lang::setCurrentLanguage(path, codePage);
    EXPECT_EQ(GetLangString(u"Buttons"_s, u"Burn"_s, u"Burn"_s), u"Записать"_s);
    EXPECT_EQ(GetLangString(u"Buttons"_s, u"Cancel"_s, u"Cancel"_s), u"Отмена"_s);
}

TEST_F(LanguageTest, DecodingWithoutCodePage)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int codePage;
        QString expected;
    };
    // Covers each decoding branch: with code page 0, bytes that are not valid UTF-8 fall to
    // Windows-1252, valid UTF-8 is taken as UTF-8, and a byte-order mark picks UTF-8 or UTF-16LE;
    // code page 65001 skips its own mark, and 99999 is expected to behave like 0.
    const Case cases[] = {
        // Not valid UTF-8 and no code page: Windows-1252.
        {"1251 bytes read as 1252", "[B]\nK=" + BurnCp1251 + "\n", 0, u"Çàïèñàòü"_s},
        {"1252 accents", "[B]\nK=caf\xe9 \x80\n", 0, u"café €"_s},
        {"valid UTF-8", "[B]\nK=\xd0\x97\xd0\xb0\n", 0, u"За"_s},
        {"UTF-8 mark", "\xef\xbb\xbf[B]\nK=\xc3\xa9\n", 0, u"é"_s},
        {"UTF-16LE mark", QByteArray("\xff\xfe[\0B\0]\0\n\0K\0=\0\x17\x04\n\0", 18), 0, u"З"_s},
        {"code page 65001 with mark", "\xef\xbb\xbf[B]\nK=\xc3\xa9\n", 65001, u"é"_s},
        {"unknown code page falls back", "[B]\nK=\xc3\xa9\n", 99999, u"é"_s},
    };
    for (const Case &c : cases) {
        // Every case rewrites the same x.lng, so each lookup sees only that case's bytes.
        const QString path = write(u"x.lng"_s, c.bytes);
        EXPECT_EQ(Lang::lookup(path, c.codePage, u"B"_s, u"K"_s, u"default"_s), c.expected) << c.what;
    }
}

TEST_F(LanguageTest, LookupRules)
{
    // Exercises each reading rule: a comment line and a key before any section are dropped, blanks
    // around the header and around "=" are trimmed, a value may hold further "=", and the second
    // "Dup" is ignored.
    const QString path = write(u"English.lng"_s, "; comment line\n"
                                                 "Orphan=before any section\n"
                                                 "  [Captions]  \n"
                                                 "  Title   =   Data Disc  \n"
                                                 "Empty=\n"
                                                 "Formula=a=b=c\n"
                                                 ";Hidden=commented\n"
                                                 "Dup=first\n"
                                                 "Dup=second\n"
                                                 "no equals sign\n"
                                                 "[v3.0]\n"
                                                 "Scan=Scanning drives, please wait...\n");
    struct Case
    {
        QString section, key, expected;
    };
    // Names match regardless of case. "Empty" yields an empty string rather than the default.
    // "Scan" is found only in its own section "v3.0", not in "Captions".
    const Case cases[] = {
        {u"Captions"_s, u"Title"_s, u"Data Disc"_s},
        {u"CAPTIONS"_s, u"title"_s, u"Data Disc"_s},
        {u"Captions"_s, u"Empty"_s, QString()},          // present but empty: not the default
        {u"Captions"_s, u"Formula"_s, u"a=b=c"_s},
        {u"Captions"_s, u"Hidden"_s, u"default"_s},
        {u"Captions"_s, u"Dup"_s, u"first"_s},
        {u"Captions"_s, u"Missing"_s, u"default"_s},
        {u"Nowhere"_s, u"Title"_s, u"default"_s},
        {u"v3.0"_s, u"Scan"_s, u"Scanning drives, please wait..."_s},
        {u"Captions"_s, u"Scan"_s, u"default"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Lang::lookup(path, 0, c.section, c.key, u"default"_s), c.expected)
            << c.section.toStdString() << "/" << c.key.toStdString();
}

TEST_F(LanguageTest, NoFileOrARemovedFileGivesDefaults)
{
    // With no current language set, the English default comes back.
    EXPECT_EQ(GetLangString(u"Buttons"_s, u"Burn"_s, u"Burn"_s), u"Burn"_s);
    const QString path = write(u"German.lng"_s, "[Buttons]\nBurn=Brennen\n");
    Lang::setCurrentLanguage(path, 0);
    EXPECT_EQ(GetLangString(u"Buttons"_s, u"Burn"_s, u"Burn"_s), u"Brennen"_s);
    // Every lookup reads the file afresh.
    write(u"German.lng"_s, "[Buttons]\nBurn=Jetzt brennen\n");
    EXPECT_EQ(GetLangString(u"Buttons"_s, u"Burn"_s, u"Burn"_s), u"Jetzt brennen"_s);
    // Once the file is gone, lookups return to the defaults rather than failing.
    QFile::remove(path);
    EXPECT_EQ(GetLangString(u"Buttons"_s, u"Burn"_s, u"Burn"_s), u"Burn"_s);
}

TEST_F(LanguageTest, CodePageValues)
{
    struct Case
    {
        QByteArray text;
        int expected;
    };
    // A lower-case section and key and blanks around "=" are accepted. "$4E3" is expected as 1251
    // (0x4E3 = 4·256 + 14·16 + 3), so a "$" hexadecimal form is read. A non-number, a missing key
    // or a missing section each give 0.
    const Case cases[] = {
        {"[Language]\nCodepage=1251\n", 1251}, {"[language]\ncodepage = 65001\n", 65001},
        {"[Language]\nCodepage=$4E3\n", 1251}, {"[Language]\nCodepage=cyrillic\n", 0},
        {"[Language]\n", 0},                   {"[Buttons]\nBurn=x\n", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Lang::readCodePage(write(u"c.lng"_s, c.text)), c.expected) << c.text.constData();
    // A path that does not exist also yields 0.
    EXPECT_EQ(Lang::readCodePage(dir.filePath(u"absent.lng"_s)), 0);
}

TEST_F(LanguageTest, FirstFileOfTheDirectoryListingIsTaken)
{
    // An empty directory and one holding only a non-".lng" file both give an empty path.
    EXPECT_TRUE(Lang::findLanguageFile(dir.path()).isEmpty());
    write(u"readme.txt"_s, "x");
    EXPECT_TRUE(Lang::findLanguageFile(dir.path()).isEmpty());
    write(u"Zulu.lng"_s, "[Language]\n");
    write(u"Alpha.lng"_s, "[Language]\n");
    // Alphabetical order would pick Alpha while creation order would pick Zulu; the hidden
    // ".Hidden.lng" checks that such an entry counts too.
    write(u".Hidden.lng"_s, "[Language]\n");

    // The directory's own order, as the system lists it, not sorted by name.
    QString first;
    // The expected file is the first ".lng" name that readdir returns, the order findLanguageFile
    // follows; the check compares full absolute paths.
    DIR *d = opendir(QFile::encodeName(dir.path()).constData());
    ASSERT_NE(d, nullptr);
    while (dirent *e = readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name.endsWith(u".lng"_s)) {
            first = name;
            break;
        }
    }
    closedir(d);
    EXPECT_EQ(Lang::findLanguageFile(dir.path()), QDir(dir.path()).absoluteFilePath(first));
}
