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
// disc's first 150 sectors, after any generated silence.
TEST(BurnTexts, AudioBeforeTheFirstTrackThatTheDiscCannotHold)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        long long inFile, silence;
        const char *sectors; // left out; empty: nothing is
    } cases[] = {
        {150, 0, "150 sectors (2.00 s)"}, {300, 0, "150 sectors (2.00 s)"}, {40, 0, "40 sectors (0.53 s)"},
        {150, 75, "75 sectors (1.00 s)"}, {150, 150, ""},                  {0, 0, ""},
    };
    for (const auto &c : cases) {
        const QString line = BurnTexts::LeftOutBeforeTrackOne(c.inFile, c.silence);
        EXPECT_EQ(line.isEmpty(), *c.sectors == '\0') << c.inFile << " " << c.silence << " " << line.toStdString();
        if (*c.sectors) {
            EXPECT_TRUE(line.contains(QStringLiteral("The first %1 of the audio before track 1's INDEX 01 are left out")
                                          .arg(QString::fromLatin1(c.sectors))))
                << line.toStdString();
        }
    }
}
