// CDs through the vrecorder tool, checked with independent readers: cd-info
// (libcdio) for the table of contents and CD-Text, bchunk for the tracks'
// contents, cdrskin (libburn) for the CD-Text pack file and Python's
// binascii for the pack CRCs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/runtool.h"

namespace {

// Sector counts of the three tracks: 400 + 300 + 350 = 1050 sectors of audio, to which the pregaps
// of 150 and 75 add 225, giving the 1275 sectors and lead-out LBA checked below.
const int kSectors[] = {400, 300, 350};

// Mixing in the track and the sector index (offset / 2352) means a byte in a wrong track or a
// shifted sector differs; offset 0 of track 1 is 31.
char pcmByte(int track, qint64 offset) { return char((offset * 13 + track * 31 + offset / 2352) & 0xFF); }

// Each test gets a fresh temporary directory; the tool keeps its drive state under its "drives"
// subdirectory via --dir, so tests do not see each other's discs.
class VRecorderCd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }

    QString path(const QString &name) const { return m_tmp.filePath(name); }

    // Runs the vrecorder binary that sits next to the test executable, in the temporary directory,
    // with stdout and stderr merged so a failure message shows all output. A hang beyond 60 s is
    // an EXPECT failure; the exit code is optional.
    QString run(const QStringList &args, int *exitCode = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(m_tmp.path());
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                QStringList{QStringLiteral("--dir"), path(QStringLiteral("drives"))} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (exitCode)
            *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAll());
    }

    QByteArray readAll(const QString &name) const
    {
        QFile f(path(name));
        // An unreadable file gives an empty array, so size and content checks fail instead of the
        // test crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        // ASSERT in a void helper returns only from the helper; the test then fails on the missing
        // file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Three audio tracks with pauses, ISRCs, an MCN and CD-Text.
    void writeAlbumSheet()
    {
        QByteArray bin;
        // The file holds only index 01 audio; pregaps are not in it.
        for (int t = 0; t < 3; ++t)
            for (qint64 k = 0; k < qint64(kSectors[t]) * 2352; ++k)
                bin.append(pcmByte(t + 1, k));
        write(QStringLiteral("album.bin"), bin);
        // Track 2's INDEX 01 at 00:05:25 is 5 × 75 + 25 = 400 frames into the file, right after
        // track 1's 400 sectors, and track 3's at 00:09:25 is 700 = 400 + 300. PREGAP adds silence
        // not in the file: 150 sectors before track 2 and 75 before track 3, so on disc track 2
        // starts at 400 + 150 = 550 and track 3 at 700 + 225 = 925.
        write(QStringLiteral("album.cue"),
              "CATALOG 0123456789012\n"
              "TITLE \"Test Album\"\nPERFORMER \"The Testers\"\n"
              "FILE \"album.bin\" BINARY\n"
              "  TRACK 01 AUDIO\n    TITLE \"Opening\"\n    PERFORMER \"The Testers\"\n    ISRC USABC2600001\n"
              "    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    TITLE \"Middle Piece\"\n    PERFORMER \"The Testers\"\n    ISRC USABC2600002\n"
              "    PREGAP 00:02:00\n    INDEX 01 00:05:25\n"
              "  TRACK 03 AUDIO\n    TITLE \"The Very Long Closing Title\"\n    PERFORMER \"Guest\"\n"
              "    ISRC USABC2600003\n    FLAGS DCP\n    PREGAP 00:01:00\n    INDEX 01 00:09:25\n");
    }

    QTemporaryDir m_tmp;
};

} // namespace

TEST_F(VRecorderCd, AudioDiscReadsBackInIndependentTools)
{
    writeAlbumSheet();
    int rc = -1;
    run({QStringLiteral("init")});
    QString out = run({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("CD-R"), QStringLiteral("--cue"),
                       path(QStringLiteral("album.cue")), QStringLiteral("--closed")}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();

    const QString info = run({QStringLiteral("info"), QStringLiteral("E")});
    // Times are absolute, 150 frames ahead of the LBA: 550 + 150 = 700 = 9 × 75 + 25, that is
    // 00:09:25; 925 + 150 = 1075 = 00:14:25.
    for (const char *line : {"track 2: AUDIO, index 01 at 00:09:25 (LBA 550), 300 sectors, pregap 150",
                             "track 3: AUDIO, index 01 at 00:14:25 (LBA 925), 350 sectors, pregap 75",
                             "ISRC USABC2600003, copy permitted", "MCN: 0123456789012", "session 1 written DAO96",
                             "CD-Text track 3: \"The Very Long Closing Title\" / \"Guest\""})
        EXPECT_TRUE(info.contains(QString::fromUtf8(line))) << line << "\n" << info.toStdString();

    out = run({QStringLiteral("extract"), QStringLiteral("E"), path(QStringLiteral("disc.cue"))}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    // 1050 sectors of audio plus 225 of pregap silence.
    EXPECT_EQ(readAll(QStringLiteral("disc.bin")).size(), 1275 * 2352);
    EXPECT_TRUE(readAll(QStringLiteral("disc.cue")).contains("CDTEXTFILE \"disc.cdt\""));

    // libcdio: the same tracks, start addresses, modes and lead-out, and the MCN.
    const QString cdInfo = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"),
                                                               QStringLiteral("--cue-file"), path(QStringLiteral("disc.cue"))});
    // The lead-out at LBA 1275 is 1275 + 150 = 1425 = 19 × 75 frames, 00:19:00; 170 is the number
    // cd-info lists for the lead-out row.
    for (const char *row : {"1: 00:02:00  000000 audio", "2: 00:09:25  000550 audio", "3: 00:14:25  000925 audio",
                            "170: 00:19:00  001275 leadout", "Media Catalog Number (MCN): 0123456789012",
                            "TITLE: The Very Long Closing Title"})
        EXPECT_TRUE(cdInfo.contains(QString::fromUtf8(row))) << row << "\n" << cdInfo.toStdString();
    EXPECT_FALSE(cdInfo.contains(QStringLiteral("WARN"))) << cdInfo.toStdString();

    // bchunk: every track's PCM equals its source sample for sample; what
    // follows it up to the next track is the pause's silence.
    QDir::setCurrent(m_tmp.path());
    RunTool(QStringLiteral("bchunk"), {QStringLiteral("-w"), QStringLiteral("disc.bin"), QStringLiteral("disc.cue"),
                                       QStringLiteral("wav")});
    for (int t = 0; t < 3; ++t) {
        const QByteArray wav = readAll(QStringLiteral("wav0%1.wav").arg(t + 1));
        ASSERT_GT(wav.size(), 44) << t;
        // Skips the 44-byte header of a canonical WAV file.
        const QByteArray pcm = wav.mid(44);
        const qint64 bytes = qint64(kSectors[t]) * 2352;
        ASSERT_GE(pcm.size(), bytes) << t;
        for (qint64 k = 0; k < bytes; ++k)
            ASSERT_EQ(pcm[k], pcmByte(t + 1, k)) << "track " << t + 1 << " byte " << k;
        // bchunk's track 1 runs up to track 2's start, so it carries the 150 silent pregap sectors
        // after the 400 of audio; track 3 has nothing after it and its rest is empty.
        EXPECT_EQ(pcm.mid(bytes).count('\0'), pcm.size() - bytes) << t;
    }

    // The pack file alone, without the sheet's inline texts: libburn decodes it.
    const QString v07t = RunTool(QStringLiteral("cdrskin"), {QStringLiteral("textfile_to_v07t=") + path(QStringLiteral("disc.cdt"))});
    for (const char *row : {"Album Title         = Test Album", "Artist Name         = The Testers",
                            "Track 02 Title      = Middle Piece", "Track 03 Artist     = Guest", "Last Track Number   = 3"})
        EXPECT_TRUE(v07t.contains(QString::fromUtf8(row))) << row << "\n" << v07t.toStdString();
    // Each CD-Text pack is 18 bytes: a CRC-16 over the first 16, stored inverted and big-endian in
    // the last 2. binascii.crc_hqx with start value 0 computes that CRC, and the script counts
    // packs whose stored value differs.
    const QString crc = RunTool(QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import binascii,sys\n"
                        "d=open(sys.argv[1],'rb').read()\n"
                        "bad=[i for i in range(0,len(d),18) if binascii.crc_hqx(d[i:i+16],0)^0xFFFF!=int.from_bytes(d[i+16:i+18],'big')]\n"
                        "print('packs',len(d)//18,'rest',len(d)%18,'bad',len(bad))"),
         path(QStringLiteral("disc.cdt"))});
    // At least one pack, a length that is a whole number of packs, and no bad CRCs.
    EXPECT_TRUE(crc.contains(QRegularExpression(QStringLiteral("packs [1-9][0-9]* rest 0 bad 0")))) << crc.toStdString();
}

TEST_F(VRecorderCd, MixedModeDiscKeepsItsDataTrackReadable)
{
    // A data track of cooked sectors (a tiny ISO made by xorriso) and an audio track.
    write(QStringLiteral("hello.txt"), "hello from the data track\n");
    RunTool(QStringLiteral("xorriso"), {QStringLiteral("-outdev"), path(QStringLiteral("data.iso")), QStringLiteral("-map"),
                                        path(QStringLiteral("hello.txt")), QStringLiteral("/hello.txt")});
    const QByteArray iso = readAll(QStringLiteral("data.iso"));
    ASSERT_GT(iso.size(), 0);
    // The data track is MODE1/2048, so the image must be whole 2048-byte sectors.
    ASSERT_EQ(iso.size() % 2048, 0);
    QByteArray audio;
    for (qint64 k = 0; k < 300 * 2352; ++k)
        audio.append(pcmByte(7, k));
    write(QStringLiteral("audio.bin"), audio);
    write(QStringLiteral("mixed.cue"), "FILE \"data.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                                       "FILE \"audio.bin\" BINARY\n  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n");
    run({QStringLiteral("init")});
    int rc = -1;
    QString out = run({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("CD-ROM"), QStringLiteral("--cue"),
                       path(QStringLiteral("mixed.cue"))}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    EXPECT_TRUE(run({QStringLiteral("info"), QStringLiteral("E")}).contains(QStringLiteral("medium: CD-ROM (code 1), closed")));
    // The data track reads as a file system straight from the drive.
    EXPECT_TRUE(run({QStringLiteral("ls"), QStringLiteral("E")}).contains(QStringLiteral("hello.txt")));

    out = run({QStringLiteral("extract"), QStringLiteral("E"), path(QStringLiteral("mixed-out.cue"))}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    // Track 2 starts after the data sectors and its 150-sector pregap; the number is zero-padded
    // to six digits to match cd-info's LBA column, e.g. a 200-sector ISO gives "000350 audio".
    const qint64 dataSectors = iso.size() / 2048;
    const QString cdInfo = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"),
                                                               QStringLiteral("--cue-file"), path(QStringLiteral("mixed-out.cue"))});
    EXPECT_TRUE(cdInfo.contains(QStringLiteral("1: 00:02:00  000000 data"))) << cdInfo.toStdString();
    // libcdio finds the file system inside the whole sectors built from the ISO.
    EXPECT_TRUE(cdInfo.contains(QStringLiteral("CD-ROM with ISO 9660 filesystem"))) << cdInfo.toStdString();
    EXPECT_TRUE(cdInfo.contains(QStringLiteral("label `ISOIMAGE"))) << cdInfo.toStdString();
    EXPECT_TRUE(cdInfo.contains(QStringLiteral("2: ")) && cdInfo.contains(QStringLiteral("%1 audio").arg(dataSectors + 150, 6, 10, QLatin1Char('0'))))
        << cdInfo.toStdString();

    // bchunk cuts the MODE1/2352 track back to the ISO byte for byte and the
    // audio track back to its PCM.
    QDir::setCurrent(m_tmp.path());
    RunTool(QStringLiteral("bchunk"), {QStringLiteral("-w"), QStringLiteral("mixed-out.bin"), QStringLiteral("mixed-out.cue"),
                                       QStringLiteral("mix")});
    // Only the first iso.size() bytes are compared, so anything bchunk writes past the ISO in that
    // track does not count.
    EXPECT_EQ(readAll(QStringLiteral("mix01.iso")).left(iso.size()), iso);
    const QByteArray wav = readAll(QStringLiteral("mix02.wav"));
    ASSERT_GE(wav.size(), 44 + audio.size());
    EXPECT_EQ(wav.mid(44, audio.size()), audio);
}

// A ripper's sheet of one file per track, "gaps appended": track 2's
// INDEX 00 lies at the end of the first file. Written as such sheets are:
// a byte-order mark, CR LF, REM lines and a title left unquoted. The disc
// holds the files' audio as they follow each other, and the gap is track
// 2's pregap, where the sheet puts its INDEX 00.
TEST_F(VRecorderCd, RippersSheetWithGapsAppendedKeepsTheGapWithItsTrack)
{
    // Track 1's INDEX 00 for track 2 at 00:03:25 is 3 × 75 + 25 = 250 sectors into the first file,
    // so track 1 keeps 250 sectors and the other 150 become track 2's pregap, which puts track 2's
    // index 01 at LBA 250 + 150 = 400.
    QByteArray first, second;
    for (qint64 k = 0; k < 400 * 2352; ++k)
        first.append(pcmByte(1, k));
    for (qint64 k = 0; k < 300 * 2352; ++k)
        second.append(pcmByte(2, k));
    write(QStringLiteral("01 One.bin"), first);
    write(QStringLiteral("02 Two.bin"), second);
    write(QStringLiteral("rip.cue"), "\xEF\xBB\xBFREM GENRE Ambient\r\nREM COMMENT \"ExactAudioCopy v0.99pb5\"\r\n"
                                     "CATALOG 0123456789012\r\nPERFORMER \"Rippers\"\r\nTITLE Plain Disc\r\n"
                                     "FILE \"01 One.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
                                     "    ISRC USABC2600001\r\n    INDEX 01 00:00:00\r\n"
                                     "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 00:03:25\r\n"
                                     "FILE \"02 Two.bin\" BINARY\r\n    INDEX 01 00:00:00\r\n");
    run({QStringLiteral("init")});
    int rc = -1;
    QString out = run({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("CD-R"), QStringLiteral("--cue"),
                       path(QStringLiteral("rip.cue")), QStringLiteral("--closed")}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    const QString info = run({QStringLiteral("info"), QStringLiteral("E")});
    for (const char *line : {"track 1: AUDIO, index 01 at 00:02:00 (LBA 0), 250 sectors",
                             "track 2: AUDIO, index 01 at 00:07:25 (LBA 400), 300 sectors, pregap 150"})
        EXPECT_TRUE(info.contains(QString::fromUtf8(line))) << line << "\n" << info.toStdString();

    out = run({QStringLiteral("extract"), QStringLiteral("E"), path(QStringLiteral("disc.cue"))}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    // No silence is added: the pregap is the first file's own audio, so the disc's data is the two
    // files end to end.
    EXPECT_TRUE(readAll(QStringLiteral("disc.bin")) == first + second);
    const QByteArray sheet = readAll(QStringLiteral("disc.cue"));
    EXPECT_TRUE(sheet.contains("INDEX 00 00:03:25")) << sheet.toStdString();
    const QString cdInfo = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"),
                                                               QStringLiteral("--cue-file"), path(QStringLiteral("disc.cue"))});
    // The lead-out at LBA 700 is 700 + 150 = 850 = 11 × 75 + 25 frames, 00:11:25.
    for (const char *row : {"1: 00:02:00  000000 audio", "2: 00:07:25  000400 audio", "170: 00:11:25  000700 leadout",
                            "Media Catalog Number (MCN): 0123456789012"})
        EXPECT_TRUE(cdInfo.contains(QString::fromUtf8(row))) << row << "\n" << cdInfo.toStdString();
}

// An audio BIN cut to the sample rather than to whole sectors: its last
// 400 bytes reach the disc, the rest of their sector silence, as a WAV
// file of the same audio gives.
TEST_F(VRecorderCd, AudioBinOfPartSectorsKeepsItsEnd)
{
    QByteArray audio;
    // 300 sectors and 400 bytes, so the last sector is only partly filled.
    for (qint64 k = 0; k < 300 * 2352 + 400; ++k)
        audio.append(pcmByte(1, k));
    write(QStringLiteral("p.bin"), audio);
    write(QStringLiteral("p.cue"), "FILE \"p.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    run({QStringLiteral("init")});
    int rc = -1;
    QString out = run({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("CD-R"), QStringLiteral("--cue"),
                       path(QStringLiteral("p.cue")), QStringLiteral("--closed")}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    out = run({QStringLiteral("extract"), QStringLiteral("E"), path(QStringLiteral("disc.cue"))}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    // The part sector is completed with 2352 − 400 = 1952 zero bytes.
    EXPECT_TRUE(readAll(QStringLiteral("disc.bin")) == audio + QByteArray(2352 - 400, '\0'));
    const QString cdInfo = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"),
                                                               QStringLiteral("--cue-file"), path(QStringLiteral("disc.cue"))});
    // 301 sectors in all; 301 + 150 = 451 = 6 × 75 + 1 frames, 00:06:01.
    EXPECT_TRUE(cdInfo.contains(QStringLiteral("170: 00:06:01  000301 leadout"))) << cdInfo.toStdString();
}
