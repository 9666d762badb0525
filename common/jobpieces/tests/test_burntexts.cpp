// The log texts built from option values and numbers.
#include <gtest/gtest.h>

#include <QLocale>

#include "common/jobpieces/burntexts.h"

TEST(BurnTexts, FileSystemText)
{
    struct Case
    {
        int index;
        TUDFVersion udf;
        TISOLevel iso;
        bool joliet;
        const char *expected;
    };
    const Case cases[] = {
        {0, uv102, ilLevel1, true, "UDF 1.02"},
        {0, uv260, ilLevel3, false, "UDF 2.60"},
        {0, uv200, ilLevel1, false, "UDF 2.0"},
        {1, uv250, ilLevel1, false, "ISO Level 1"},
        {1, uv102, ilLevel2, true, "ISO Level 2 + Joliet"},
        {1, uv102, ilLevelRomeo, false, "ISO Level 3"},
        {2, uv150, ilLevel3, true, "ISO Level 3 + Joliet + UDF 1.50"},
        {2, uv201, ilLevel1, false, "ISO Level 1 + UDF 2.01"},
        {-1, uv201, ilLevel1, false, "box"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BurnTexts::FileSystemText(c.index, QStringLiteral("box"), c.udf, c.iso, c.joliet).toStdString(),
                  c.expected);
}

TEST(BurnTexts, ImageSizeSwitchesToGigabytesAboveOneGiB)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString mb = QStringLiteral("MB"), gb = QStringLiteral("GB");
    EXPECT_EQ(BurnTexts::ImageSizeText(1073741824.0, mb, gb), QStringLiteral("1,024 MB"));
    EXPECT_EQ(BurnTexts::ImageSizeText(1073741825.0, mb, gb), QStringLiteral("1.00 GB"));
    EXPECT_EQ(BurnTexts::ImageSizeText(5.5 * 1073741824.0, mb, gb), QStringLiteral("5.50 GB"));
    EXPECT_EQ(BurnTexts::ImageSizeText(3 * 1048576.0, mb, gb), QStringLiteral("3 MB"));
    EXPECT_EQ(BurnTexts::ImageSizeText(1234.0 * 1073741824.0, mb, gb), QStringLiteral("1234.00 GB"));
    QLocale::setDefault(QLocale::c());
}

TEST(BurnTexts, PrepareFailureReasons)
{
    EXPECT_TRUE(BurnTexts::PrepareFailureReason(175, QStringLiteral("x")).startsWith(
        QStringLiteral("ISO file system cannot handle any file with size more than 2GB.")));
    EXPECT_EQ(BurnTexts::PrepareFailureReason(145, QStringLiteral("x")),
              QStringLiteral("There is not enough space on the disc"));
    EXPECT_EQ(BurnTexts::PrepareFailureReason(5, QStringLiteral("Cannot read /a")), QStringLiteral("5 Cannot read /a"));
}

// Of the audio before track 1's INDEX 01, what falls before 00:02:00: the
// disc's first 150 sectors, after any generated silence; and all of what
// lies in the file before the track's first index, with its own reason.
TEST(BurnTexts, AudioBeforeTheFirstTrackThatTheDiscCannotHold)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString beforeTheDisc = QStringLiteral("nothing is written before the disc's address 00:02:00");
    const QString noIndex0 = QStringLiteral("the sheet gives them no INDEX 00");
    const struct
    {
        long long inFile, silence, beforeFirstIndex;
        const char *sectors; // left out; empty: nothing is
        QString why;
    } cases[] = {
        {150, 0, 0, "150 sectors (2.00 s)", beforeTheDisc},
        {300, 0, 0, "150 sectors (2.00 s)", beforeTheDisc},
        {40, 0, 0, "40 sectors (0.53 s)", beforeTheDisc},
        {150, 75, 0, "75 sectors (1.00 s)", beforeTheDisc},
        {150, 150, 0, "", {}},
        {0, 0, 0, "", {}},
        // INDEX 01 00:03:00 without INDEX 00: all of it, however far past
        // the disc's first 150 sectors, and after silence too.
        {0, 0, 225, "225 sectors (3.00 s)", noIndex0},
        {0, 150, 100, "100 sectors (1.33 s)", noIndex0},
        // INDEX 00 at 00:01:00, INDEX 01 at 00:03:00: the second before the
        // INDEX 00 and the pregap's part before 00:02:00.
        {150, 0, 75, "225 sectors (3.00 s)", QStringLiteral("no track holds the 75 before its INDEX 00")},
    };
    for (const auto &c : cases) {
        const QString line = BurnTexts::LeftOutBeforeTrackOne(c.inFile, c.silence, c.beforeFirstIndex);
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(line.isEmpty(), *c.sectors == '\0') << c.inFile << " " << c.silence << " " << c.beforeFirstIndex;
        if (*c.sectors) {
            EXPECT_TRUE(line.contains(QStringLiteral("The first %1 of the audio before track 1's INDEX 01 are left out")
                                          .arg(QString::fromLatin1(c.sectors))));
            EXPECT_TRUE(line.contains(c.why));
        }
    }
}
