// Disc names of compilation items: the ISO level 1/2 character rules, the
// cut to the limit and the unique names within a folder.
#include <gtest/gtest.h>

#include "common/prepare/preparenames.h"

namespace {

using namespace PrepareNames;

TEST(PrepareNames, IsoCharacterRules)
{
    struct Row { const char *in; const char *file; const char *folder; };
    const Row rows[] = {
        {"Read me.txt", "READ_ME.TXT", "READ_ME_TXT"},
        {"my-photo.v2.jpeg", "MY_PHOTO_V2.JPEG", "MY_PHOTO_V2_JPEG"},
        {"noext", "NOEXT", "NOEXT"},
        {"Ärger ä.txt", "ÄRGER_ä.TXT", "ÄRGER_ä_TXT"}, // only a-z change case
    };
    for (const Row &row : rows) {
        EXPECT_EQ(IsoFileName(QString::fromUtf8(row.in)), QString::fromUtf8(row.file)) << row.in;
        // Folders: the rule applies to the whole name, dots included.
        EXPECT_EQ(IsoFolderName(QString::fromUtf8(row.in)), QString::fromUtf8(row.folder)) << row.in;
    }
    EXPECT_EQ(IsoFolderPath(QStringLiteral("\\My Photos\\a.b-c")), QStringLiteral("\\My_Photos\\a_b_c"));
    EXPECT_TRUE(UsesIsoRules(12));
    EXPECT_TRUE(UsesIsoRules(31));
    EXPECT_FALSE(UsesIsoRules(64));
    EXPECT_FALSE(UsesIsoRules(127));
}

TEST(PrepareNames, CutKeepsTheExtensionAndTheLimit)
{
    struct Row { const char *in; int limit; const char *out; };
    const Row rows[] = {
        {"ANNUAL_REPORT.DOCX", 12, "ANNUAL_.DOCX"},
        {"READ_ME.TXT", 12, "READ_ME.TXT"},       // shorter: unchanged
        {"ABCDEFGHIJK.", 12, "ABCDEFGHIJK."},      // exactly the limit: same length
        {"NOEXTENSIONATALL", 12, "NOEXTENSIONA"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Shorten(QString::fromUtf8(row.in), row.limit), QString::fromUtf8(row.out)) << row.in;
    EXPECT_FALSE(NeedsShortening(QString(126, QLatin1Char('a')), 127));
    EXPECT_TRUE(NeedsShortening(QString(127, QLatin1Char('a')), 127));
}

TEST(PrepareNames, UniqueNamesKeepTheirLength)
{
    const QString ext = QStringLiteral(".TXT");
    QSet<QString> used;
    QStringList given;
    for (int i = 0; i < 11; ++i) {
        given << MakeUniqueName(QStringLiteral("ABCDEFGH.TXT"), ext, used);
        used.insert(given.last());
    }
    EXPECT_EQ(given.first(), QStringLiteral("ABCDEFGH.TXT"));
    EXPECT_EQ(given[1], QStringLiteral("ABCDEFG2.TXT"));
    EXPECT_EQ(given[8], QStringLiteral("ABCDEFG9.TXT"));
    EXPECT_EQ(given[9], QStringLiteral("ABCDEF10.TXT"));
    EXPECT_EQ(given[10], QStringLiteral("ABCDEF11.TXT"));
}

TEST(PrepareNames, UniqueNameIsCheckedAgainstEveryUsedNameAgain)
{
    // A single pass in list order would hand out ABCDEFG2.TXT a second time.
    const QSet<QString> used{QStringLiteral("ABCDEFG2.TXT"), QStringLiteral("ABCDEFGH.TXT")};
    const QString name = MakeUniqueName(QStringLiteral("ABCDEFGH.TXT"), QStringLiteral(".TXT"), used);
    EXPECT_EQ(name, QStringLiteral("ABCDEFG3.TXT"));
    EXPECT_FALSE(used.contains(name));
}

} // namespace
