// Raw projects: an image opened with SetImageFilePath read through device 1,
// its tracks declared with AddRawTrack and burned to a virtual CD, then
// extracted and compared with the image; the refusals on the way.
#include "sdkfixture.h"

#include "engine/devices/deviceerrors.h"
#include "engine/devices/faultplan.h"
#include "engine/image/tests/ccdfixture.h"
#include "engine/image/tests/imagefixtures.h"
#include "engine/image/tests/nrgfixture.h"
#include "tests/support/runtool.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

namespace {

struct ReadTrack {
    qint64 start, size;
    TRawwriteTrackFormat format;
};

} // namespace

class SdkRaw : public SdkFixture {
protected:
    // A plain dump of 2048-byte sectors: an ISO image named .img.
    QString makeIsoImage()
    {
        makeFile(QStringLiteral("tree/hello.txt"), 70000, 'h');
        const QString image = tmp(QStringLiteral("plain.img"));
        run(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-V"),
                                        QStringLiteral("RAWPLAIN"), QStringLiteral("-o"), image,
                                        src() + QStringLiteral("/tree")});
        return image;
    }

    // The image's tracks as device 1 answers them.
    QVector<ReadTrack> readThroughDevice1()
    {
        QVector<ReadTrack> tracks;
        m_sdk->SetReadDevice(1);
        m_sdk->GetMediumInformation(m_sdk->ReadDevice());
        EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        const TMediumInfo medium = m_sdk->MediumInformation();
        for (int s = medium.FirstSession; s <= medium.LastSession; ++s) {
            m_sdk->GetSessionInformation(m_sdk->ReadDevice(), s);
            const TSessionInfo session = m_sdk->SessionInformation();
            for (int t = session.FirstTrack; t <= session.LastTrack; ++t) {
                m_sdk->GetTrackInformation(m_sdk->ReadDevice(), t);
                EXPECT_EQ(m_sdk->LastError(), 0);
                const TTrackInfo &info = m_sdk->TrackInformation();
                tracks.append({info.StartLBA, info.Size, info.FormatEx});
            }
        }
        return tracks;
    }

    bool openRaw(const QString &image)
    {
        m_sdk->SetProjectType(ptRaw);
        return m_sdk->SetImageFilePath(image) && m_sdk->SetRawDataFile(image);
    }

    // vrecorder's BIN of the disc (2352-byte sectors from LBA 0) and its sheet.
    QByteArray extractBin(QString *sheet = nullptr)
    {
        const QString cue = tmp(QStringLiteral("out.cue"));
        if (sheet)
            *sheet = cue;
        return extractCdBin(cue);
    }

    static QByteArray userData(const QByteArray &raw)
    {
        QByteArray out;
        for (qsizetype at = 0; at + 2352 <= raw.size(); at += 2352)
            out += raw.mid(at + 16, 2048);
        return out;
    }
};

TEST_F(SdkRaw, PlainImageReadThroughDevice1BurnsToACdAsItIs)
{
    useMedium(mtcCD_R);
    const QString image = makeIsoImage();
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(openRaw(image)) << m_sdk->LastErrorText().toStdString();

    const QVector<ReadTrack> tracks = readThroughDevice1();
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].start, 0);
    EXPECT_EQ(tracks[0].size, bytes.size() / 2048);
    EXPECT_EQ(tracks[0].format, rtfMode1);
    EXPECT_EQ(m_sdk->MediumInformation().MediumTypeCode, mtcCD_ROM);

    ASSERT_TRUE(m_sdk->AddRawTrack(1, 1, rtfMode1, rdtData, {}, 0, tracks[0].size, 0));
    ASSERT_TRUE(m_sdk->SetImageFilePath(QString()));
    // Device 1 is the drive again once the image is let go.
    m_sdk->GetMediumInformation(1);
    EXPECT_EQ(m_sdk->MediumInformation().MediumTypeCode, mtcCD_R);

    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 1);
    EXPECT_FALSE(m_log.offThread);

    QString sheet;
    const QByteArray raw = extractBin(&sheet);
    EXPECT_TRUE(userData(raw) == bytes);
    const QString info = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"),
                                                             QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), sheet});
    EXPECT_TRUE(info.contains(QStringLiteral("label `RAWPLAIN"))) << info.toStdString();
}

// Track 1 MODE1 at 0 for 1000 sectors and track 2 audio at 1150 for 500,
// each with its 150-sector gap in the file, which is thus larger than the
// tracks: the declaration starts at -150 and every gap and track lands back
// at its own address.
TEST_F(SdkRaw, WorkedExampleNrgIsDeclaredAsGivenAndBurnsBackTheSame)
{
    using namespace corvanth::engine::image::test;
    useMedium(mtcCD_R);
    std::vector<NrgTrack> nrg = {{0x00, 2048, 150, 1000, 1, {}}, {0x07, 2352, 150, 500, 1, {}}};
    const QString image = tmp(QStringLiteral("worked.nrg"));
    writeFile(image.toStdString(), buildNrg(nrg));
    ASSERT_TRUE(openRaw(image)) << m_sdk->LastErrorText().toStdString();

    const QVector<ReadTrack> tracks = readThroughDevice1();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].start, 0);
    EXPECT_EQ(tracks[0].size, 1000);
    EXPECT_EQ(tracks[0].format, rtfMode1);
    EXPECT_EQ(tracks[1].start, 1150);
    EXPECT_EQ(tracks[1].size, 500);
    EXPECT_EQ(tracks[1].format, rtfAudio);
    ASSERT_GT(QFileInfo(image).size(), 1000 * 2048 + 500 * 2352);

    struct Call {
        int number, index;
        TRawwriteTrackFormat format;
        qint64 start, length, offset;
    };
    const Call calls[] = {{1, 0, rtfMode1, -150, 150, 0},
                          {1, 1, rtfMode1, 0, 1000, 307200},
                          {2, 0, rtfAudio, 1000, 150, 2048000},
                          {2, 1, rtfAudio, 1150, 500, 352800}};
    for (const Call &c : calls)
        ASSERT_TRUE(m_sdk->AddRawTrack(c.number, c.index, c.format, rdtData, {}, c.start, c.length, c.offset))
            << m_sdk->LastErrorText().toStdString();
    m_sdk->SetImageFilePath(QString());
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});

    QString sheet;
    const QByteArray raw = extractBin(&sheet);
    ASSERT_EQ(raw.size(), 1650 * 2352);
    const Bytes data = sectorsOf(0, 1000, 2048);
    EXPECT_TRUE(userData(raw.left(1000 * 2352)) == QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size())));
    // Track 2's gap comes from the image, not from generated silence.
    const Bytes audio = sectorsOf(1000, 650, 2352);
    EXPECT_TRUE(raw.mid(1000 * 2352) == QByteArray(reinterpret_cast<const char *>(audio.data()), qsizetype(audio.size())));
    const QString info = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"),
                                                             QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), sheet});
    EXPECT_TRUE(info.contains(QStringLiteral("1: 00:02:00  000000 data"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("2: 00:17:25  001150 audio"))) << info.toStdString();
}

// A CloneCD image's whole sectors, the audio track's gap included, come back
// from the disc byte for byte.
TEST_F(SdkRaw, CloneCdImageBurnsBackByteForByte)
{
    using namespace corvanth::engine::image::test;
    useMedium(mtcCD_R);
    std::vector<CcdTrack> ccd = {{1, 0, 400, {}}, {0, 150, 300, {}}};
    const QString base = tmp(QStringLiteral("clone"));
    writeCloneCd(base.toStdString(), ccd);
    const QString image = base + QStringLiteral(".img");
    ASSERT_TRUE(openRaw(image)) << m_sdk->LastErrorText().toStdString();
    const QVector<ReadTrack> tracks = readThroughDevice1();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[1].start, 550);
    EXPECT_EQ(tracks[1].format, rtfAudio);

    // As the image burner declares them: the file is larger than 2048-byte
    // MODE1 sectors would make it, so the first gap starts at -150.
    ASSERT_TRUE(m_sdk->AddRawTrack(1, 0, rtfMode1, rdtData, {}, -150, 150, 0));
    ASSERT_TRUE(m_sdk->AddRawTrack(1, 1, rtfMode1, rdtData, {}, 0, 400, 150 * 2048));
    ASSERT_TRUE(m_sdk->AddRawTrack(2, 0, rtfAudio, rdtData, {}, 400, 150, 400 * 2048));
    ASSERT_TRUE(m_sdk->AddRawTrack(2, 1, rtfAudio, rdtData, {}, 550, 300, 150 * 2352));
    m_sdk->SetImageFilePath(QString());
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    QFile img(image);
    ASSERT_TRUE(img.open(QIODevice::ReadOnly));
    EXPECT_TRUE(extractBin() == img.readAll());
}

TEST_F(SdkRaw, RefusalsNameTheirReason)
{
    useMedium(mtcCD_R);
    QFile odd(tmp(QStringLiteral("odd.nrg")));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.write(QByteArray(5000, 'x'));
    odd.close();
    m_sdk->SetProjectType(ptRaw);
    EXPECT_FALSE(m_sdk->SetImageFilePath(odd.fileName()));
    EXPECT_EQ(m_sdk->LastError(), errc::UnsupportedFormat);
    EXPECT_TRUE(m_sdk->LastErrorText().contains(QStringLiteral("Unknown format"))) << m_sdk->LastErrorText().toStdString();
    EXPECT_FALSE(m_sdk->SetRawDataFile(tmp(QStringLiteral("missing.img"))));
    EXPECT_EQ(m_sdk->LastError(), errc::ReadFailed);
    EXPECT_FALSE(m_sdk->AddRawTrack(1, 1, rtfMode1, rdtData, {}, 0, 10, 0));
    EXPECT_EQ(m_sdk->LastError(), derr::InvalidArgument);
    m_sdk->Prepare();
    EXPECT_EQ(m_sdk->LastError(), derr::InvalidArgument);
    // Nothing prepared: the burn ends at once with the reason.
    m_sdk->Burn();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_FALSE(m_log.burnDone[0].isEmpty());

    const QString image = makeIsoImage();
    const qint64 sectors = QFileInfo(image).size() / 2048;
    // 2352-byte sectors without a sync pattern: an audio track.
    const QString audio = makeFile(QStringLiteral("audio.img"), 2352 * 100);
    struct Case {
        const char *name;
        QString image;
        TRawwriteTrackFormat format;
        qint64 sectors;
        int medium;
        int64_t capacity;
        int code;
    };
    const std::vector<Case> cases = {
        {"audio on a dvd", audio, rtfAudio, 100, mtcDVD_R, -1, derr::MediumNotWritable},
        {"too small cd", image, rtfMode1, sectors, mtcCD_R, sectors / 2, errc::NotEnoughSpace},
        {"too small dvd", image, rtfMode1, sectors, mtcDVD_R, sectors / 2, errc::NotEnoughSpace},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useMedium(c.medium, c.capacity);
        ASSERT_TRUE(openRaw(c.image));
        ASSERT_TRUE(m_sdk->AddRawTrack(1, 1, c.format, rdtData, {}, 0, c.sectors, 0));
        m_sdk->Prepare();
        EXPECT_EQ(m_sdk->LastError(), c.code) << m_sdk->LastErrorText().toStdString();
    }
}

// A data image larger than a CD goes to a DVD as a data session of its user
// data: a plain dump as it stands, a CloneCD image without its sectors' headers.
TEST_F(SdkRaw, DataImagesGoToADvdAsADataSession)
{
    using namespace corvanth::engine::image::test;
    const QString iso = makeIsoImage();
    QFile isoFile(iso);
    ASSERT_TRUE(isoFile.open(QIODevice::ReadOnly));
    const QByteArray isoBytes = isoFile.readAll();
    const qint64 sectors = isoBytes.size() / 2048;
    std::vector<CcdTrack> ccd = {{1, 0, sectors, Bytes(isoBytes.begin(), isoBytes.end())}};
    writeCloneCd(tmp(QStringLiteral("clone")).toStdString(), ccd);
    for (const QString &image : {iso, tmp(QStringLiteral("clone.img"))}) {
        SCOPED_TRACE(image.toStdString());
        useMedium(mtcDVD_R);
        m_log = EventLog(); // still connected: the handlers write into this same log
        ASSERT_TRUE(openRaw(image));
        // As the image burner declares a track whose file holds more than 2048 bytes a sector.
        if (QFileInfo(image).size() > sectors * 2048) {
            ASSERT_TRUE(m_sdk->AddRawTrack(1, 0, rtfMode1, rdtData, {}, -150, 150, 0));
        }
        ASSERT_TRUE(m_sdk->AddRawTrack(1, 1, rtfMode1, rdtData, {}, 0, sectors, 0));
        m_sdk->Prepare();
        ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        burnOnWorker();
        ASSERT_EQ(m_log.burnDone.size(), 1);
        EXPECT_EQ(m_log.burnDone[0], QString());
        QFile disc(extractDisc());
        ASSERT_TRUE(disc.open(QIODevice::ReadOnly));
        EXPECT_TRUE(disc.readAll().left(isoBytes.size()) == isoBytes);
        const QString files = RunTool(QStringLiteral("xorriso"), {QStringLiteral("-indev"), QStringLiteral("stdio:") + disc.fileName(),
                                                                  QStringLiteral("-find"), QStringLiteral("/"),
                                                                  QStringLiteral("-type"), QStringLiteral("f")});
        EXPECT_TRUE(files.contains(QStringLiteral("/hello.txt"))) << files.toStdString();
    }
}

// A plain dump one sector longer than a CD can hold (sparse: its file
// system at the start, nothing after it) is refused for a CD as too large,
// and prepared for a DVD, within the disc's free space. (The bytes of such a
// data session are those DataImagesGoToADvdAsADataSession compares; written
// here, the burn and its comparison would take a gigabyte each way.)
TEST_F(SdkRaw, PlainImagePastACdsLengthIsPreparedForADvd)
{
    constexpr qint64 sectors = 450001;
    const QString image = tmp(QStringLiteral("big.img"));
    ASSERT_TRUE(QFile::copy(makeIsoImage(), image));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(sectors * 2048));
    file.close();
    struct Case {
        const char *name;
        int medium;
        int64_t capacity;
        int code;
        const char *text;
    };
    const Case cases[] = {
        {"cd", mtcCD_R, -1, errc::NotEnoughSpace, "Track 1 lies outside a CD"},
        {"dvd", mtcDVD_R, -1, 0, ""},
        {"dvd one sector short", mtcDVD_R, sectors - 1, errc::NotEnoughSpace, "not enough space"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useMedium(c.medium, c.capacity);
        ASSERT_TRUE(openRaw(image));
        ASSERT_TRUE(m_sdk->AddRawTrack(1, 1, rtfMode1, rdtData, {}, 0, sectors, 0))
            << m_sdk->LastErrorText().toStdString();
        m_sdk->Prepare();
        EXPECT_EQ(m_sdk->LastError(), c.code) << m_sdk->LastErrorText().toStdString();
        EXPECT_TRUE(m_sdk->LastErrorText().contains(QString::fromLatin1(c.text))) << m_sdk->LastErrorText().toStdString();
    }
}

TEST_F(SdkRaw, ImageGoesOnlyOntoAnEmptyDisc)
{
    useMedium(mtcCD_R);
    const QString image = makeIsoImage();
    const qint64 sectors = QFileInfo(image).size() / 2048;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(openRaw(image));
        ASSERT_TRUE(m_sdk->AddRawTrack(1, 1, rtfMode1, rdtData, {}, 0, sectors, 0));
        m_sdk->Prepare();
        if (round == 0) {
            ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
            burnOnWorker();
            ASSERT_EQ(m_log.burnDone, QStringList{QString()});
        } else {
            // Its file system points at sectors from LBA 0 on.
            EXPECT_EQ(m_sdk->LastError(), derr::MediumNotWritable);
            EXPECT_TRUE(m_sdk->LastErrorText().contains(QStringLiteral("empty disc")));
        }
    }
}

TEST_F(SdkRaw, CancelMidBurnLeavesADamagedSessionAndOneBurnDone)
{
    useMedium(mtcCD_R);
    // Paced, so that the session is written in runs; the abort lands between
    // them because the write is held until it was sent, not by the pace.
    FaultPlan f;
    f.writeRateKBps = 100000;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    makeFile(QStringLiteral("tree/big.bin"), 2 << 20, 'b');
    const QString image = makeIsoImage();
    const qint64 sectors = QFileInfo(image).size() / 2048;
    ASSERT_TRUE(openRaw(image));
    ASSERT_TRUE(m_sdk->AddRawTrack(1, 1, rtfMode1, rdtData, {}, 0, sectors, 0));
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    ASSERT_TRUE(burnAbortingAfterProgress());
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_EQ(m_log.burnDone[0], QStringLiteral("Aborted by user"));
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 0);
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtOther);
}
