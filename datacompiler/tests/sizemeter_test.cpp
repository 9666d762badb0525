/*
 * Checks computeSizeMeter and SizeText's properties line. computeSizeMeter turns byte and entry
 * totals, bytes already on the disc, a per-entry overhead and a capacity into an estimate, a
 * percent, a fits flag and display texts. Each MeterCase row gives its inputs as file-system and
 * disc indices for DataDiscSizes, plus every expected output. The rows pin the sizes down:
 * 500,000,000 + 1,010 × 3,247 = 503,279,470 shows that overhead(0) is 3,247 bytes an entry, and
 * the empty case shows that capacity(1) is 4,706,074,624 bytes (4,488 MB).
 */
#include "datacompiler/sizemeter/sizemeter.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "datacompiler/sizemeter/sizetext.h"

namespace {

// what names the case; fs and disc are indices passed to DataDiscSizes, with -1 meaning none.
struct MeterCase
{
    const char *what;
    qint64 size, files, folders, used;
    int fs, disc;
    qint64 estimate;
    int percent;
    bool fits;
    const char *sizeText;
    const char *freeText;
};

class SizeMeterTest : public ::testing::TestWithParam<MeterCase>
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_P(SizeMeterTest, FiguresAndTexts)
{
    const MeterCase &c = GetParam();
    SizeMeterInput in;
    in.totalSize = c.size;
    in.totalFiles = c.files;
    in.totalFolders = c.folders;
    in.usedSize = c.used;
    in.overheadPerEntry = DataDiscSizes::overhead(c.fs);
    in.capacity = DataDiscSizes::capacity(c.disc);
    const SizeMeterResult r = computeSizeMeter(in, SizeMeterTexts());
    EXPECT_EQ(r.estimate, c.estimate);
    EXPECT_EQ(r.percent, c.percent);
    EXPECT_EQ(r.fits, c.fits);
    // The hint shows the percent while the compilation fits, and "100%" once it does not.
    EXPECT_EQ(r.hint, c.fits ? QString::number(c.percent) + QLatin1Char('%') : QStringLiteral("100%"));
    EXPECT_EQ(r.sizeText.toStdString(), c.sizeText);
    EXPECT_EQ(r.freeText.toStdString(), c.freeText);
}

// 1,000 files, 10 folders, 500,000,000 bytes on a UDF DVD: the worked example.
// A disc filled to the byte does not fit; the MB/GB switch sits at exactly
// 1 GiB; imported bytes of earlier sessions count in percent and free space.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeMeterTest,
    ::testing::Values(
        MeterCase{"example", 500000000, 1000, 10, 0, 0, 1, 503279470, 10, true,
                  "Size on disc: 480 MB (Files: 1,000, Folders: 10)", "Free space: 4,008 MB"},
        MeterCase{"empty", 0, 0, 0, 0, 0, 1, 0, 0, true, "Size on disc: 0 MB (Files: 0, Folders: 0)",
                  "Free space: 4,488 MB"},
        MeterCase{"exact fill", 4706074624LL - 3247, 1, 0, 0, 0, 1, 4706074624LL, 100, false,
                  "Size on disc: 4.38 GB (Files: 1, Folders: 0)", "Free space: 0 MB required"},
        MeterCase{"one GiB in MB", 1073741824LL - 1073, 1, 0, 0, 1, 3, 1073741824LL, 4, true,
                  "Size on disc: 1,024 MB (Files: 1, Folders: 0)", "Free space: 22,842 MB"},
        MeterCase{"one byte more in GB", 1073741824LL - 1072, 1, 0, 0, 1, 3, 1073741825LL, 4, true,
                  "Size on disc: 1.00 GB (Files: 1, Folders: 0)", "Free space: 22,842 MB"},
        MeterCase{"earlier sessions", 0, 4, 1, 700000000, 1, 0, 5365, 94, true,
                  "Size on disc: 0 MB (Files: 4, Folders: 1)", "Free space: 36 MB"},
        MeterCase{"no file system", 123, 1, 0, 0, -1, 1, 0, 0, true, "Size on disc: 0 MB (Files: 1, Folders: 0)",
                  "Free space: 4,488 MB"},
        MeterCase{"no disc size", 1000, 1, 0, 0, 0, -1, 4247, 0, true, "Size on disc: 0 MB (Files: 1, Folders: 0)",
                  "Free space: 4,488 MB"}),
    [](const auto &info) {
        // Parameter names may hold only letters, digits and underscores, so "exact fill" becomes
        // exact_fill. The unsigned char cast keeps isalnum defined for bytes above 127.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(SizeMeter, OverfullCompilationReportsMissingMegabytes)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SizeMeterInput in;
    in.totalSize = 1000000000;
    in.totalFiles = 1000;
    in.totalFolders = 10;
    in.overheadPerEntry = DataDiscSizes::overhead(2);
    in.capacity = DataDiscSizes::capacity(0);
    const SizeMeterResult r = computeSizeMeter(in, SizeMeterTexts());
    // 1,000 files and 10 folders at overhead(2) add 1,010 × 4,330 = 4,373,300 bytes to the
    // 1,000,000,000 bytes of data, which is beyond capacity(0).
    EXPECT_FALSE(r.fits);
    EXPECT_EQ(r.percent, 100);
    // 1,004,373,300 - 737,277,952 = 267,095,348 bytes = 254.7 MiB.
    EXPECT_EQ(r.freeText, QStringLiteral("Free space: 255 MB required"));
}

TEST(SizeMeter, FileSystemSwitchWithTenThousandEntries)
{
    SizeMeterInput in;
    in.totalFiles = 9000;
    in.totalFolders = 1000;
    in.capacity = DataDiscSizes::capacity(1);
    in.overheadPerEntry = DataDiscSizes::overhead(1);
    // No texts or locale are needed, since only the estimate is compared. With no bytes, the
    // estimate is entries times overhead, so the difference over 10,000 entries gives overhead(2)
    // − overhead(1) = 3,257 bytes.
    const qint64 iso = computeSizeMeter(in, {}).estimate;
    in.overheadPerEntry = DataDiscSizes::overhead(2);
    EXPECT_EQ(computeSizeMeter(in, {}).estimate - iso, 32570000);
}

TEST(SizeText, PropertiesSizeSteps)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const SizeText::Units units;
    EXPECT_EQ(SizeText::propertiesSize(1572864, units), QStringLiteral("1.5 MB (1,572,864 bytes)"));
    // Below 1,024 bytes the size stays in bytes. Whole values show no decimals (2 KB, 3 GB), while
    // 1,572,864 shows as 1.5 MB.
    EXPECT_EQ(SizeText::propertiesSize(1023, units), QStringLiteral("1,023 bytes (1,023 bytes)"));
    EXPECT_EQ(SizeText::propertiesSize(2048, units), QStringLiteral("2 KB (2,048 bytes)"));
    EXPECT_EQ(SizeText::propertiesSize(3LL << 30, units), QStringLiteral("3 GB (3,221,225,472 bytes)"));
}

} // namespace
