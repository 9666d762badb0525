// The image burner's pure decisions: image kinds, the size display, the
// disc check and the raw declarations.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "engine/component/sdkenums.h"
#include "imageburner/imagecontents.h"
#include "imageburner/imagedecisions.h"
#include "imageburner/imagefile.h"
#include "tests/support/runtool.h"

using namespace ImageDecision;

TEST(ImageFile, KindsByExtensionWithoutRegardToCase)
{
    struct Case { const char *path; ImageFile::Kind kind; };
    const Case cases[] = {
        {"/x/image.iso", ImageFile::Kind::Iso}, {"/x/IMAGE.ISO", ImageFile::Kind::Iso},
        {"/x/image.Iso", ImageFile::Kind::Iso}, {"/x/a.cue", ImageFile::Kind::Cue},
        {"/x/a.BIN", ImageFile::Kind::Bin},     {"/x/a.nrg", ImageFile::Kind::Raw},
        {"/x/a.img", ImageFile::Kind::Raw},     {"/x/a.dmg", ImageFile::Kind::Raw},
        {"/x/noext", ImageFile::Kind::Raw},     {"/x.iso/file", ImageFile::Kind::Raw},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageFile::KindOf(QString::fromUtf8(c.path)), c.kind) << c.path;
}

TEST(ImageFile, CueDataIsWhatTheSheetNames)
{
    QTemporaryDir dir;
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A sheet of two files of other names, one found without regard to case.
    const QString cue = write("album.cue", "FILE \"one.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                           "FILE \"two.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
    write("ONE.BIN", QByteArray(2352 * 3, 'a'));
    ImageFile::CueData data = ImageFile::CueDataOf(cue);
    EXPECT_EQ(data.missing, dir.filePath(QStringLiteral("two.bin")));
    EXPECT_TRUE(ImageFile::CueRefusal(data).endsWith(QStringLiteral("The BIN file is missing.\r\r") + data.missing));
    write("two.bin", QByteArray(2352, 'b'));
    data = ImageFile::CueDataOf(cue);
    EXPECT_EQ(data.missing, QString());
    EXPECT_EQ(data.size, 2352 * 4);
    EXPECT_EQ(ImageFile::ImageSize(cue), 2352 * 4);

    // A sheet that cannot be read gives the engine's reason, not a missing
    // BIN, whether a BIN of its name lies beside it or not.
    const QString broken = write("image.cue", "TRACK 01 AUDIO\n");
    write("image.BIN", QByteArray(100, 'c'));
    for (const QString &path : {broken, dir.filePath(QStringLiteral("image.BIN"))}) {
        data = ImageFile::CueDataOf(path);
        EXPECT_EQ(data.missing, QString());
        EXPECT_TRUE(data.error.contains(QStringLiteral("line 1: TRACK needs a FILE"))) << data.error.toStdString();
        EXPECT_TRUE(ImageFile::CueRefusal(data).contains(data.error));
        EXPECT_FALSE(ImageFile::CueRefusal(data).contains(QStringLiteral("BIN file is missing")));
    }
    EXPECT_EQ(ImageFile::CueSheetOf(dir.filePath(QStringLiteral("image.BIN"))), broken);
}

TEST(ImageFile, SizeDisplayAtItsEdges)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString mb = QStringLiteral("MB"), gb = QStringLiteral("GB");
    struct Case { qint64 size; int row; int percent; bool fits; const char *total; const char *free; };
    const Case cases[] = {
        {0, 0, 0, true, "Total size: 0 MB", "Free space: 703 MB"},
        {737277952, 0, 100, false, "Total size: 703 MB", "Free space: 0 MB required"},
        {737277951, 0, 99, true, "Total size: 703 MB", "Free space: 0 MB"},
        {1073741824, 1, 22, true, "Total size: 1,024 MB", "Free space: 3,464 MB"},
        {1073741825, 1, 22, true, "Total size: 1.00 GB", "Free space: 3,464 MB"},
        {4706074624, 1, 100, false, "Total size: 4.38 GB", "Free space: 0 MB required"},
        {900000000, 0, 100, false, "Total size: 858 MB", "Free space: 155 MB required"},
    };
    for (const Case &c : cases) {
        const ImageFile::Meter m = ImageFile::Measure(c.size, c.row, mb, gb);
        EXPECT_EQ(m.percent, c.percent) << c.size;
        EXPECT_EQ(m.fits, c.fits) << c.size;
        EXPECT_EQ(m.hint, QString::number(c.percent) + QLatin1Char('%'));
        EXPECT_EQ(m.totalText, QString::fromUtf8(c.total)) << c.size;
        EXPECT_EQ(m.freeText, QString::fromUtf8(c.free)) << c.size;
    }
    QLocale::setDefault(QLocale::c());
}

TEST(ImageDecision, DiscChecks)
{
    struct Case {
        const char *what;
        int code;
        TMediumStatus status;
        qint64 used;
        TFileSystemTypes fs;
        qint64 size;
        Action action;
        qint64 availableMB;
    };
    const TFileSystemTypes none;
    const Case cases[] = {
        {"image fits a blank CD although it asks for a DVD", mtcCD_R, mtEmptyDisk, 0, none, 840000000, Action::Start, 0},
        {"too big for a CD", mtcCD_R, mtEmptyDisk, 0, none, 840957665, Action::TooSmall, 802},
        {"exactly a DVD-R", mtcDVD_R, mtEmptyDisk, 0, none, 4706074624, Action::Start, 0},
        {"one byte over a DVD-R", mtcDVD_R, mtEmptyDisk, 0, none, 4706074625, Action::TooSmall, 4488},
        {"DVD DL is never refused for size", mtcDVD_RDL_Plus, mtEmptyDisk, 0, none, 9000000000, Action::Start, 0},
        {"BD-R is never refused for size", mtcBluray_R, mtEmptyDisk, 0, none, 90000000000, Action::Start, 0},
        {"used DVD+RW without a file system counts as blank", mtcDVD_PLUS_RW, mtCompleteDisk, 5000, none, 1000,
         Action::Start, 0},
        {"used DVD+RW with ISO 9660", mtcDVD_PLUS_RW, mtCompleteDisk, 5000, TFileSystemTypes(fstISO9660), 1000,
         Action::OfferErase, 0},
        {"used BD-RE with UDF", mtcBluray_RE, mtCompleteDisk, 5000, TFileSystemTypes(fstUDF), 1000,
         Action::OfferErase, 0},
        {"used CD-RW by status, not file system", mtcCD_RW, mtCompleteDisk, 5000, none, 1000, Action::OfferErase, 0},
        {"CD-RW with a used size of 0 is blank", mtcCD_RW, mtCompleteDisk, 0, none, 1000, Action::Start, 0},
        {"used CD-R", mtcCD_R, mtIncompleteDisk, 5000, none, 1000, Action::InsertEmpty, 0},
    };
    for (const Case &c : cases) {
        PreBurn::MediumFacts facts;
        facts.mediumTypeCode = c.code;
        facts.status = c.status;
        facts.usedSize = c.used;
        facts.track1FileSystem = c.fs;
        const Decision d = Decide(facts, c.size);
        EXPECT_EQ(d.action, c.action) << c.what;
        EXPECT_EQ(d.availableMB, c.availableMB) << c.what;
    }
}

TEST(ImageDecision, RequiredDiscByImageSize)
{
    EXPECT_EQ(RequiredDiscSuffix(838860800), QStringLiteral(" CD-R/RW"));
    EXPECT_EQ(RequiredDiscSuffix(838860801), QStringLiteral(" DVD\u00b1R/RW"));
    EXPECT_EQ(RequiredDiscSuffix(8547991552), QStringLiteral(" DVD\u00b1R/RW DL"));
    EXPECT_EQ(RequiredDiscSuffix(8547991553), QStringLiteral(" BD-R/RE DL"));
}

// One session: a mode 1 track and an audio track after a 150-sector gap, in
// a file that also holds the 150 sectors before address 0.
TEST(ImageDecision, RawDeclarationOfTheWorkedExample)
{
    const QVector<RawTrack> tracks = {{0, 1000, rtfMode1}, {1150, 500, rtfAudio}};
    const qint64 file = 150 * 2048 + 1000 * 2048 + 150 * 2352 + 500 * 2352;
    const QVector<RawCall> expected = {
        {1, 0, rtfMode1, -150, 150, 0},
        {1, 1, rtfMode1, 0, 1000, 307200},
        {2, 0, rtfAudio, 1000, 150, 2048000},
        {2, 1, rtfAudio, 1150, 500, 352800},
    };
    EXPECT_EQ(DeclareRawTracks(tracks, file), expected);
}

TEST(ImageDecision, RawDeclarationEdges)
{
    // Tracks that fill the file: no gap before track 1; adjacent tracks: no gap.
    const QVector<RawTrack> tight = {{0, 10, rtfMode1}, {10, 5, rtfMode2Form1}};
    const QVector<RawCall> tightCalls = {{1, 1, rtfMode1, 0, 10, 0}, {2, 1, rtfMode2Form1, 10, 5, 20480}};
    EXPECT_EQ(DeclareRawTracks(tight, 10 * 2048 + 5 * 2352), tightCalls);

    // Beyond 2 GiB the offsets stay exact.
    const qint64 big = 1500000; // sectors of 2352 bytes: 3.5 GB
    const QVector<RawTrack> large = {{0, big, rtfAudio}, {big + 11400, 10, rtfAudio}};
    const QVector<RawCall> calls = DeclareRawTracks(large, big * 2352 + 10 * 2352);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1], (RawCall{2, 0, rtfAudio, big, 11400, big * 2352}));
    EXPECT_EQ(calls[2].offset, 11400LL * 2352);
}

// Only a file whose contents can be a data image is burned as one; the
// images come from xorriso and mkudffs, the rest are what users name ".iso".
TEST(ImageContents, DataImagesAreTheirFileSystemsNotTheirNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QDir(dir.path()).mkpath(QStringLiteral("tree"));
    write("tree/a.txt", "hello");
    const QString iso = dir.filePath(QStringLiteral("real.iso"));
    RunTool(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-o"), iso,
                                        dir.filePath(QStringLiteral("tree"))});
    const QString udf = write("udf-only.iso", QByteArray(4 << 20, '\0'));
    RunTool(QStringLiteral("mkudffs"),
            {QStringLiteral("-b"), QStringLiteral("2048"), QStringLiteral("--media-type=hd"), udf});

    QByteArray misplaced(40 * 2048, 'x');
    misplaced.replace(15 * 2048 + 1, 5, "CD001"); // one sector early
    struct Case { QString path; const char *why; };
    const Case cases[] = {
        {iso, ""},
        {udf, ""},
        {write("notes.iso", "These are my notes, not a disc at all, ok?\n"),
         "Its size, 43 bytes, is not a whole number"},
        {write("empty.iso", ""), "It is empty"},
        {write("zeros.iso", QByteArray(40 * 2048, '\0')), "no volume descriptor of ISO 9660 or UDF"},
        {write("short.iso", QByteArray(16 * 2048, '\0')), "no volume descriptor"},
        {write("misplaced.iso", misplaced), "no volume descriptor"},
        {dir.filePath(QStringLiteral("tree")), "It is not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString why = ImageContents::WhyNotADataImage(c.path);
        if (*c.why == 0)
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
    }
}

namespace {

// The largest "start=S, blocks=B" end that udfinfo gives for the parts of a
// UDF volume named.
qint64 UdfInfoEnd(const QString &image, const QStringList &types)
{
    qint64 end = 0;
    const QStringList lines = RunTool(QStringLiteral("udfinfo"), {image}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QStringLiteral(", "));
        if (fields.size() != 3 || !types.contains(fields[2].section(QLatin1Char('='), 1)))
            continue;
        end = std::max(end, fields[0].section(QLatin1Char('='), 1).toLongLong()
                                + fields[1].section(QLatin1Char('='), 1).toLongLong());
    }
    return end;
}

} // namespace

// An image cut short on a sector boundary passes every check of its first
// sectors; what its file systems record of their own size tells it. The
// recorded sizes are read by isoinfo and udfinfo.
TEST(ImageContents, AnImageCutShortIsToldByTheSizeItsFileSystemsRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("tree"));
    QFile data(dir.filePath(QStringLiteral("tree/data.bin")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(QByteArray(300000, 'd'));
    data.close();
    const QString iso = dir.filePath(QStringLiteral("whole.iso"));
    RunTool(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-o"), iso,
                                        dir.filePath(QStringLiteral("tree"))});
    const QString info = RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), iso});
    const qint64 isoSectors = info.section(QStringLiteral("Volume size is: "), 1).section(QLatin1Char('\n'), 0, 0).toLongLong();
    ASSERT_GT(isoSectors, 17) << info.toStdString();

    const QString udf = dir.filePath(QStringLiteral("whole-udf.iso"));
    {
        QFile f(udf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(4 << 20));
    }
    RunTool(QStringLiteral("mkudffs"), {QStringLiteral("-b"), QStringLiteral("2048"), QStringLiteral("--media-type=hd"), udf});
    const qint64 udfSectors = UdfInfoEnd(udf, {QStringLiteral("PSPACE"), QStringLiteral("MVDS"), QStringLiteral("RVDS")});
    ASSERT_GT(udfSectors, 300);

    const auto cut = [&](const QString &from, const char *name, qint64 sectors) {
        QFile source(from);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source.read(sectors * 2048));
        return f.fileName();
    };
    const auto shortOf = [](qint64 held, qint64 recorded) {
        return QStringLiteral("The image is cut short: it holds %1 of %2 sectors")
            .arg(QLocale().toString(held), QLocale().toString(recorded));
    };
    // A descriptor that claims the most a field can hold, in blocks of 512
    // bytes: counted without wrapping.
    QByteArray claims(40 * 2048, '\0');
    claims.replace(16 * 2048, 7, QByteArray("\x01" "CD001\x01", 7));
    claims.replace(16 * 2048 + 80, 4, QByteArray(4, '\xff'));
    claims.replace(16 * 2048 + 128, 2, QByteArray("\x00\x02", 2));
    QFile hostile(dir.filePath(QStringLiteral("claims.iso")));
    ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
    hostile.write(claims);
    hostile.close();
    struct Case { QString path; QString why; };
    const Case cases[] = {
        {iso, QString()},
        {cut(iso, "cut.iso", 17), shortOf(17, isoSectors)},
        {hostile.fileName(), shortOf(40, (0xffffffffLL * 512 + 2047) / 2048)},
        {cut(iso, "one-short.iso", isoSectors - 1), shortOf(isoSectors - 1, isoSectors)},
        {udf, QString()},
        // Its anchor is there, its partition runs on past the end.
        {cut(udf, "cut-udf.iso", 300), shortOf(300, udfSectors)},
        // Not even the anchor every reader looks for first.
        {cut(udf, "no-anchor.iso", 100), shortOf(100, 257)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ImageContents::WhyNotADataImage(c.path), c.why);
    }
}
