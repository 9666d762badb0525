// Audio CD projects: files of several formats become tracks, burned to a
// virtual CD-R and read back with independent tools (cd-info, bchunk,
// cdrskin) against ffmpeg's own decode of every source.
#include "sdkfixture.h"

#include "engine/audio/audiodecoder.h"
#include "engine/audio/tests/albumcheck.h"
#include "engine/audio/tests/audiofixtures.h"
#include "engine/audio/tests/countingdecoder.h"
#include "engine/devices/deviceerrors.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;
using namespace corvanth::engine::audio::test;

namespace {

const AudioFormat kMp3{"mp3", "mp3", "libmp3lame"};
const AudioFormat kVorbis{"vorbis", "ogg", "libvorbis"};
const AudioFormat kFlac{"flac", "flac", "flac"};

class SdkAudio : public SdkFixture {
protected:
    QString tone(const QString &name, const AudioFormat &f, const Tone &t = {})
    {
        const QString path = makeAudio(QDir(src()), name, f, t);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }

    bool addTrack(const QString &path)
    {
        m_sdk->AddFile(path, QStringLiteral("\\"), QString(), false, spDontSavePath);
        return m_sdk->LastError() == 0;
    }

    QString vrecorder(const QStringList &args)
    {
        return QString::fromUtf8(run(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                                     QStringList{QStringLiteral("--dir"), m_root} + args));
    }
};

} // namespace

TEST_F(SdkAudio, FilesBecomeNumberedTracksAndUnreadableOnesAreRefused)
{
    useMedium(mtcCD_R);
    m_sdk->SetProjectType(ptAudio);
    Tone longer;
    longer.seconds = 2.6;
    const QString a = tone(QStringLiteral("a"), kMp3, longer);
    const QString b = tone(QStringLiteral("b"), kFlac);
    const QString junk = makeFile(QStringLiteral("junk.wav"), 3000);

    ASSERT_TRUE(addTrack(a));
    EXPECT_FALSE(addTrack(junk));
    EXPECT_NE(m_sdk->LastError(), 0);
    EXPECT_TRUE(m_sdk->LastErrorText().contains(junk)) << m_sdk->LastErrorText().toStdString();
    // A few bytes of header at 1 Hz: hours of resampled silence, refused by name.
    const QString oneHertz = writeWav(QDir(src()), QStringLiteral("one hertz.wav"), 1, 1, 2, 16, 4000);
    EXPECT_FALSE(addTrack(oneHertz));
    EXPECT_TRUE(m_sdk->LastErrorText().contains(oneHertz)) << m_sdk->LastErrorText().toStdString();
    EXPECT_EQ(m_sdk->GetPlayTime(oneHertz), 0);
    EXPECT_NE(m_sdk->LastError(), 0);
    EXPECT_FALSE(addTrack(src() + QStringLiteral("/missing.flac")));
    EXPECT_EQ(m_sdk->LastError(), audio::aerr::CannotOpen);
    ASSERT_TRUE(addTrack(b));

    // A refused file takes no number.
    const QVector<TFileEntry> root = m_sdk->LoadDirectory(QStringLiteral("\\"));
    ASSERT_EQ(m_sdk->DirectoryCount(), 2);
    EXPECT_EQ(root[0].FileName, QStringLiteral("01"));
    EXPECT_EQ(root[1].FileName, QStringLiteral("02"));

    // Whole seconds, as ffprobe counts them.
    for (const QString &f : {a, b}) {
        EXPECT_EQ(m_sdk->GetPlayTime(f), int(ffprobeSeconds(f))) << f.toStdString();
        EXPECT_EQ(m_sdk->LastError(), 0);
    }
    EXPECT_EQ(m_sdk->GetPlayTime(junk), 0);
    EXPECT_NE(m_sdk->LastError(), 0);

    struct Case {
        const char *what;
        QString track;
        int pause;
        bool ok;
    } cases[] = {
        {"disc", QStringLiteral("\\"), 0, true},
        {"track", QStringLiteral("02"), 3, true},
        {"track with a backslash", QStringLiteral("\\01"), 0, true},
        {"no such track", QStringLiteral("03"), 2, false},
        {"negative pause", QStringLiteral("01"), -1, false},
    };
    for (const Case &c : cases) {
        const bool ok = m_sdk->SetAudioFileProperty(c.track, QStringLiteral("T"), QStringLiteral("P"), {}, {}, {}, {},
                                                    {}, c.pause, {});
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(m_sdk->LastError() == 0, c.ok) << c.what;
    }
    EXPECT_TRUE(m_sdk->LoadBassPlugin(QStringLiteral("bass_ape.dll")));
    EXPECT_EQ(m_sdk->LastError(), 0);

    m_sdk->ClearAll();
    ASSERT_TRUE(addTrack(b));
    m_sdk->LoadDirectory(QStringLiteral("\\"));
    EXPECT_EQ(m_sdk->DirectoryCount(), 1) << "numbering starts again after ClearAll";
}

TEST_F(SdkAudio, CompilationBurnsAndReadsBackInIndependentTools)
{
    useMedium(mtcCD_R);
    m_sdk->SetProjectType(ptAudio);
    m_sdk->Options().WriteMethod = wmDAO96;
    m_sdk->SetWriteCDTextInUnicode(false);
    Tone t1;
    t1.seconds = 2.2;
    Tone t3;
    t3.rate = 48000;
    t3.stereo = false;
    // MP3 and Vorbis at 44.1 kHz stereo need no resampler; the FLAC at
    // 48 kHz mono goes through one.
    const QString files[] = {tone(QStringLiteral("one"), kMp3, t1), tone(QStringLiteral("two"), kVorbis),
                             tone(QStringLiteral("three"), kFlac, t3)};
    const auto &rows = kAlbum;
    ASSERT_TRUE(m_sdk->SetAudioFileProperty(QStringLiteral("\\"), QString::fromLatin1(kAlbumTitle),
                                            QString::fromLatin1(kAlbumPerformer), {}, {}, {},
                                            QString::fromLatin1(kAlbumMessage), QString::fromLatin1(kAlbumMcn), 0, {}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(addTrack(files[i])) << m_sdk->LastErrorText().toStdString();
        m_sdk->LoadDirectory(QStringLiteral("\\"));
        const QString name = QStringLiteral("%1").arg(m_sdk->DirectoryCount(), 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(m_sdk->SetAudioFileProperty(name, QString::fromUtf8(rows[i].title),
                                                QString::fromUtf8(rows[i].performer), {}, {}, {}, {},
                                                QString::fromLatin1(rows[i].isrc), rows[i].pause, {}));
    }
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 1);
    EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));
    EXPECT_GT(m_log.process.size(), 0);
    EXPECT_FALSE(m_log.offThread);

    const QString cue = tmp(QStringLiteral("out.cue"));
    const QString extracted = vrecorder({QStringLiteral("extract"), QStringLiteral("E"), cue});
    ASSERT_TRUE(QFile::exists(tmp(QStringLiteral("out.bin")))) << extracted.toStdString();
    EXPECT_TRUE(vrecorder({QStringLiteral("info"), QStringLiteral("E")}).contains(QStringLiteral("written DAO96")));

    checkExtractedAlbum(m_tmp.path(), files);
    const QVector<TCDTextTrack> text = m_sdk->ReadCDText(0);
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[2].Title, QStringLiteral("Caf\u00e9 Finale"));
}

// An album in one file that its sheet cuts into many tracks is measured
// once and decoded once for the burn, not once per track; the disc holds
// the file's audio as it is.
TEST_F(SdkAudio, TracksCutFromOneFileDecodeItOnce)
{
    useMedium(mtcCD_R);
    m_sdk->SetProjectType(ptAudio);
    Tone t;
    t.seconds = 12.3;
    const QString album = tone(QStringLiteral("album"), kFlac, t);
    const QByteArray pcm = ffmpegPcm(album);
    ASSERT_GT(pcm.size(), 0);
    const qint64 fileFrames = pcm.size() / 4;
    constexpr int kTracks = 12, kEach = 75; // sectors
    CountedDecoding counted;
    for (int i = 0; i < kTracks; ++i) {
        ASSERT_TRUE(addTrack(album)) << m_sdk->LastErrorText().toStdString();
        const QString name = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // Every third begins with a pregap of its own; the last runs to the
        // end of the file.
        const qint64 pregap = i % 3 == 2 ? 10 : 0;
        ASSERT_TRUE(m_sdk->SetAudioFileRegion(name, i * kEach, pregap, i + 1 < kTracks ? kEach - pregap : -1));
        ASSERT_TRUE(m_sdk->SetAudioFileProperty(name, {}, {}, {}, {}, {}, {}, {}, 0, {}));
    }
    counted.reset();
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    EXPECT_EQ(counted.frames(), fileFrames) << "measured once";
    counted.reset();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    EXPECT_LE(counted.frames(), fileFrames + fileFrames / 50) << "decoded about once, not once per track";

    const QByteArray disc = extractCdBin(tmp(QStringLiteral("out.cue")));
    ASSERT_EQ(disc.size(), (pcm.size() + 2351) / 2352 * 2352);
    EXPECT_TRUE(disc.left(pcm.size()) == pcm);
    EXPECT_EQ(disc.mid(pcm.size()).count('\0'), disc.size() - pcm.size());
}

TEST_F(SdkAudio, CancelMidBurnLeavesADamagedSessionAndOneBurnDone)
{
    useMedium(mtcCD_R);
    FaultPlan f;
    f.writeRateKBps = 256; // about 14 s for the track below
    ASSERT_TRUE(recorder().setFaults(f).ok());
    m_sdk->SetProjectType(ptAudio);
    Tone t;
    t.seconds = 20;
    ASSERT_TRUE(addTrack(tone(QStringLiteral("long"), kFlac, t)));
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    ASSERT_TRUE(burnAbortingAfterProgress());
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_FALSE(m_log.burnDone[0].isEmpty());
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 0);
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtOther);
}

TEST_F(SdkAudio, AFileGoneBeforePrepareFailsThePrepare)
{
    useMedium(mtcCD_R);
    m_sdk->SetProjectType(ptAudio);
    const QString path = tone(QStringLiteral("gone"), kFlac);
    ASSERT_TRUE(addTrack(path));
    ASSERT_TRUE(QFile::remove(path));
    m_sdk->Prepare();
    EXPECT_NE(m_sdk->LastError(), 0);
    m_sdk->Burn();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_FALSE(m_log.burnDone[0].isEmpty());
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);
}

// A track that is a region of its file is checked against the decoded file
// when the project is prepared, naming the file.
TEST_F(SdkAudio, RegionOutsideItsFileFailsThePrepare)
{
    useMedium(mtcCD_R);
    m_sdk->SetProjectType(ptAudio);
    const QString file = tone(QStringLiteral("short"), kFlac); // 1.3 s: 98 sectors
    EXPECT_FALSE(m_sdk->SetAudioFileRegion(QStringLiteral("01"), 0, 0, -1)) << "no such track yet";
    ASSERT_TRUE(addTrack(file));
    EXPECT_FALSE(m_sdk->SetAudioFileRegion(QStringLiteral("01"), 0, 0, 0));
    struct Case {
        qint64 first, pregap, sectors;
        const char *reason; // empty: prepared
    };
    const Case cases[] = {
        {0, 0, 98, ""}, {50, 10, -1, ""}, {98, 0, -1, "begins after the end of"}, {90, 0, 20, "runs past the end of"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(m_sdk->SetAudioFileRegion(QStringLiteral("01"), c.first, c.pregap, c.sectors));
        m_sdk->Prepare();
        if (*c.reason == 0) {
            EXPECT_EQ(m_sdk->LastError(), 0) << c.first << " " << m_sdk->LastErrorText().toStdString();
            continue;
        }
        EXPECT_NE(m_sdk->LastError(), 0) << c.first;
        EXPECT_TRUE(m_sdk->LastErrorText().contains(QString::fromLatin1(c.reason)) && m_sdk->LastErrorText().contains(file))
            << m_sdk->LastErrorText().toStdString();
    }
}

// A sheet's gaps beyond the track's file: silence is taken without a file,
// a place in a file only with one, and no gap longer than a CD; a track's
// end in the next file has sectors exactly when it has a file, and no more
// than that file holds.
TEST_F(SdkAudio, GapsBeyondTheFileAreCheckedWhenGiven)
{
    useMedium(mtcCD_R);
    m_sdk->SetProjectType(ptAudio);
    const QString next = tone(QStringLiteral("next"), kFlac); // 1.3 s: 98 sectors
    ASSERT_TRUE(addTrack(tone(QStringLiteral("short"), kFlac)));
    const struct {
        qint64 first, pregap, postgap;
        bool tailFile;
        qint64 tail;
        bool taken;
    } cases[] = {{0, 113, 75, false, 0, true}, {5, 0, 0, false, 0, false},   {0, -1, 0, false, 0, false},
                 {0, 0, -75, false, 0, false}, {0, 360001, 0, false, 0, false}, {0, 0, 0, true, 98, true},
                 {0, 0, 0, true, 0, false},    {0, 0, 0, false, 50, false},  {0, 0, 0, true, -1, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(m_sdk->SetAudioFileGap(QStringLiteral("01"), QString(), c.first, c.pregap, c.postgap,
                                         c.tailFile ? next : QString(), c.tail),
                  c.taken)
            << c.first << " " << c.pregap << " " << c.postgap << " " << c.tailFile << " " << c.tail;
        EXPECT_EQ(m_sdk->LastError() == 0, c.taken);
    }
    m_sdk->SetAudioFileGap(QStringLiteral("01"), QString(), 0, 113, 75);
    m_sdk->Prepare();
    EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    m_sdk->SetAudioFileGap(QStringLiteral("01"), QString(), 0, 0, 0, next, 99);
    m_sdk->Prepare();
    EXPECT_NE(m_sdk->LastError(), 0);
    EXPECT_TRUE(m_sdk->LastErrorText().contains(QStringLiteral("The end of track 01 runs past the end of ") + next))
        << m_sdk->LastErrorText().toStdString();
}

// A file taken when it was added but damaged within: the failure names the
// track and the file, whether the Prepare's count or the burn meets it.
TEST_F(SdkAudio, ADecodeFailureNamesTheTrackAndTheFile)
{
    for (const bool beforePrepare : {true, false}) {
        SCOPED_TRACE(beforePrepare ? "damaged before Prepare" : "damaged after Prepare");
        useMedium(mtcCD_R);
        m_sdk->ClearAll();
        m_sdk->SetProjectType(ptAudio);
        m_log = {};
        Tone t;
        t.seconds = 5;
        const QString good = tone(QStringLiteral("first"), kFlac);
        const QString bad = tone(QStringLiteral("second song"), kFlac, t);
        ASSERT_TRUE(addTrack(good));
        ASSERT_TRUE(addTrack(bad));
        if (beforePrepare) {
            ASSERT_TRUE(damageMiddle(bad));
            m_sdk->Prepare();
            ASSERT_NE(m_sdk->LastError(), 0);
            EXPECT_TRUE(m_sdk->LastErrorText().startsWith(QStringLiteral("Track 2: ")))
                << m_sdk->LastErrorText().toStdString();
            EXPECT_TRUE(m_sdk->LastErrorText().contains(bad)) << m_sdk->LastErrorText().toStdString();
            continue;
        }
        m_sdk->Prepare();
        ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        ASSERT_TRUE(damageMiddle(bad));
        burnOnWorker();
        ASSERT_EQ(m_log.burnDone.size(), 1);
        const QString error = m_log.burnDone[0];
        EXPECT_TRUE(error.startsWith(QStringLiteral("Track 2: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(bad)) << error.toStdString();
    }
}

// The count of a long compilation is the longest step of an audio Prepare:
// a cancel stops it between packets, and nothing is prepared.
TEST_F(SdkAudio, AbortStopsThePreparesCount)
{
    useMedium(mtcCD_R);
    m_sdk->SetProjectType(ptAudio);
    Tone t;
    t.seconds = 120;
    const QString path = tone(QStringLiteral("long"), kFlac, t);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(addTrack(path));
    std::atomic<bool> done{false};
    std::thread prepare([&] {
        m_sdk->Prepare();
        done = true;
    });
    // Prepare clears the flag when it starts; raised again until it returns,
    // the flag meets the count whenever that starts.
    while (!done) {
        m_sdk->Abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    prepare.join();
    EXPECT_EQ(m_sdk->LastError(), derr::Aborted) << m_sdk->LastErrorText().toStdString();
    EXPECT_EQ(m_sdk->LastErrorText(), QStringLiteral("Aborted by user"));
    m_sdk->Burn();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_FALSE(m_log.burnDone[0].isEmpty());
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);
}
