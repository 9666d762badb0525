// The compilation-type table of the media disc program and the figures it
// feeds: the disc asked for, the write speeds without a disc and the size
// meter's estimate, as case tables.
#include <gtest/gtest.h>

#include "common/jobdisplay/driveselection.h"
#include "common/jobpieces/preburndecision.h"
#include "datacompiler/sizemeter/sizemeter.h"
#include "mediacompiler/vivarrow/mediatypes.h"

using namespace MediaTypes;

TEST(MediaTypes, CommandLineWordChoosesTheType)
{
    const struct
    {
        const char *parameter;
        const char *type;
        Kind kind;
    } cases[] = {
        {"", "DVD", Kind::Dvd},       {"mp3", "MP3", Kind::Mp3},     {"Mp3", "MP3", Kind::Mp3},
        {"avchd", "AVCHD", Kind::Avchd}, {"dvd", "DVD", Kind::Dvd},  {"bd", "BD", Kind::Other},
        // Only a to z are upper-cased, so no other letter makes a known word.
        {"m\u00fc3", "M\u00fc3", Kind::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameter);
        const QString type = CompilationTypeOf(QString::fromUtf8(c.parameter));
        EXPECT_EQ(type, QString::fromUtf8(c.type));
        EXPECT_EQ(KindOf(type), c.kind);
    }
}

TEST(MediaTypes, TypeTable)
{
    const struct
    {
        Kind kind;
        const char *title;
        int firstRow, rows, maxChars;
        qint64 perEntry;
        const char *section;
    } cases[] = {
        {Kind::Mp3, "MP3 Disc", 0, 7, 64, 4330, "Corvanth - MP3"},
        {Kind::Dvd, "Video DVD", 1, 2, 127, 4330, "Corvanth - DVDVideo"},
        {Kind::Avchd, "BDMV/AVCHD", 1, 6, 127, 3247, "Corvanth - BDMV"},
        {Kind::Other, "BDMV/AVCHD", 1, 6, 127, 3247, "Corvanth - BDMV"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const Traits &t = TraitsOf(c.kind);
        EXPECT_EQ(TypeText(c.kind), QString::fromLatin1(c.title));
        EXPECT_EQ(t.firstDiscRow, c.firstRow);
        EXPECT_EQ(t.discRows, c.rows);
        EXPECT_EQ(t.maxChars, c.maxChars);
        EXPECT_EQ(t.perEntry, c.perEntry);
        EXPECT_EQ(QString::fromLatin1(t.addSection), QString::fromLatin1(c.section));
    }
}

TEST(MediaTypes, RequiredDiscByTypeAndSizeIndex)
{
    const QString dvd = QString::fromUtf8("DVD\u00b1R/RW");
    const QString dl = dvd + QStringLiteral(" DL");
    const struct
    {
        Kind kind;
        QStringList names; // by cb_Disc index
    } cases[] = {
        {Kind::Mp3, {QStringLiteral("CD-R/RW"), dvd, dl, QStringLiteral("BD-R/RE"), QStringLiteral("BD-R/RE DL"),
                     QStringLiteral("BD-R/RE XL"), QStringLiteral("BD-R/RE XL")}},
        {Kind::Dvd, {dvd, dl}},
        {Kind::Avchd, {dvd, dl, QStringLiteral("BD-R/RE"), QStringLiteral("BD-R/RE DL"), QStringLiteral("BD-R/RE XL"),
                       QStringLiteral("BD-R/RE XL")}},
    };
    for (const auto &c : cases) {
        const Traits &t = TraitsOf(c.kind);
        ASSERT_EQ(c.names.size(), t.discRows);
        for (int index = 0; index < t.discRows; ++index) {
            SCOPED_TRACE(TypeText(c.kind).toStdString() + " index " + std::to_string(index));
            EXPECT_EQ(PreBurn::RequiredDiscClass(t.firstDiscRow + index), c.names.at(index));
        }
    }
}

TEST(MediaTypes, WriteSpeedsWithoutADisc)
{
    const QStringList cd{QStringLiteral("52x"), QStringLiteral("32x"), QStringLiteral("24x"),
                         QStringLiteral("16x"), QStringLiteral("8x"),  QStringLiteral("4x")};
    const QStringList dvd{QStringLiteral("16x"), QStringLiteral("12x"), QStringLiteral("8x"),
                          QStringLiteral("6x"),  QStringLiteral("4x"),  QStringLiteral("2x")};
    const QStringList bd{QStringLiteral("6x"), QStringLiteral("4x"), QStringLiteral("2x"), QStringLiteral("1x")};
    const struct
    {
        Kind kind;
        int index; // chosen disc size
        QStringList speeds;
        int unit;
    } cases[] = {
        {Kind::Mp3, 0, cd, 150},   {Kind::Mp3, 1, dvd, 1385},   {Kind::Mp3, 2, dvd, 1385},
        {Kind::Mp3, 3, bd, 4495},  {Kind::Mp3, 6, bd, 4495},    {Kind::Dvd, 0, dvd, 1385},
        {Kind::Dvd, 1, dvd, 1385}, {Kind::Avchd, 0, bd, 4495},  {Kind::Avchd, 1, bd, 4495},
        {Kind::Avchd, 5, bd, 4495}, {Kind::Other, 0, bd, 4495},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(TypeText(c.kind).toStdString() + " index " + std::to_string(c.index));
        const Traits &t = TraitsOf(c.kind);
        const int row = t.speedRowWithoutDisc >= 0 ? t.speedRowWithoutDisc : t.firstDiscRow + c.index;
        const DriveSelection::FixedSpeeds speeds = DriveSelection::FixedSpeedList(row);
        EXPECT_EQ(speeds.entries, c.speeds);
        EXPECT_EQ(speeds.unit, c.unit);
    }
}

TEST(MediaTypes, SizeMeterFigures)
{
    const qint64 cd = 737277952LL;
    const qint64 dvd = 4706074624LL;
    const struct
    {
        const char *what;
        qint64 size, files;
        qint64 perEntry;
        qint64 capacity;
        qint64 estimate;
        int percent;
        bool fits;
        const char *freeText;
        const char *sizeText;
    } cases[] = {
        {"empty MP3 compilation on a CD", 0, 0, 4330, cd, 0, 0, true, "Free space: 703 MB",
         "Size on disc: 0 MB (Files: 0, Folders: 0)"},
        {"1,000 files of 4 MiB on a DVD", 1000LL * 4194304, 1000, 4330, dvd, 4198634000LL, 89, true,
         "Free space: 484 MB", "Size on disc: 3.91 GB (Files: 1,000, Folders: 0)"},
        {"more than the CD holds", 800LL * 1048576, 1, 4330, cd, 838865130LL, 100, false,
         "Free space: 97 MB required", "Size on disc: 800 MB (Files: 1, Folders: 0)"},
        // 1,200,000 entries of 3,247 bytes are 3,896,400,000 bytes: more
        // than 32 bits hold, so a 32-bit product would show a wrong size.
        {"many small AVCHD files", 0, 1200000, 3247, dvd, 3896400000LL, 82, true, "Free space: 772 MB",
         "Size on disc: 3.63 GB (Files: 1,200,000, Folders: 0)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SizeMeterInput input;
        input.totalSize = c.size;
        input.totalFiles = c.files;
        input.overheadPerEntry = c.perEntry;
        input.capacity = c.capacity;
        const SizeMeterResult r = computeSizeMeter(input, SizeMeterTexts{});
        EXPECT_EQ(r.estimate, c.estimate);
        EXPECT_EQ(r.percent, c.percent);
        EXPECT_EQ(r.fits, c.fits);
        EXPECT_EQ(r.freeText, QString::fromLatin1(c.freeText));
        EXPECT_EQ(r.sizeText, QString::fromLatin1(c.sizeText));
    }
}

TEST(MediaTypes, AddDialogFilters)
{
    const QVector<Tfrm_Add::FileFilter> audio = AddFilters(Kind::Mp3);
    ASSERT_EQ(audio.size(), 10);
    EXPECT_EQ(audio[0].text, QStringLiteral("All audio formats"));
    EXPECT_EQ(audio[0].masks.join(QStringLiteral("; ")),
              QStringLiteral("*.wav; *.mp3; *.ogg; *.wma; *.flac; *.m4a; *.aac; *.ac3; *.ape"));
    EXPECT_EQ(audio[2].text, QStringLiteral(" - MP3"));
    EXPECT_EQ(audio[2].masks, QStringList{QStringLiteral("*.mp3")});

    const QVector<Tfrm_Add::FileFilter> video = AddFilters(Kind::Dvd);
    ASSERT_EQ(video.size(), 8);
    EXPECT_EQ(video[0].text, QStringLiteral("All video formats"));
    EXPECT_EQ(video[0].masks.join(QStringLiteral("; ")),
              QStringLiteral("*.avi; *.mpg; *.mov; *.mp4; *.wmv; *.mkv; *.vob"));
    EXPECT_EQ(video[7].text, QStringLiteral(" - VOB"));

    EXPECT_TRUE(AddFilters(Kind::Avchd).isEmpty());
    EXPECT_TRUE(AddFilters(Kind::Other).isEmpty());
}
