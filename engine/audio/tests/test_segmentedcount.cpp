// A long file counted in stretches on several threads against the same file
// counted in one pass: FLAC of every block layout ffmpeg makes, damage, stop.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>

#include "engine/audio/audiodecoder.h"
#include "engine/audio/tests/audiofixtures.h"

using namespace corvanth::engine;
using namespace corvanth::engine::audio;
using namespace corvanth::engine::audio::test;

namespace {

// A two-channel (or one-channel) tone of `samples` encoded by ffmpeg with
// `options`; empty when ffmpeg fails.
QString makeFlac(const QDir &dir, const QString &name, qint64 samples, const QStringList &options, int rate = 44100,
                 bool mono = false, const char *ext = "flac")
{
    const QString path = dir.filePath(name + QLatin1Char('.') + QLatin1String(ext));
    const QString expr = mono ? QStringLiteral("0.5*sin(440*2*PI*t)")
                              : QStringLiteral("0.5*sin(440*2*PI*t)*sin(0.3*t)|0.3*sin(660*2*PI*t)");
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(expr).arg(rate).arg(samples / rate + 1),
                        QStringLiteral("-af"), QStringLiteral("atrim=end_sample=%1").arg(samples)} +
                options + QStringList{path});
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? path : QString();
}

// The count of one pass over a freshly opened decoder.
Result<std::int64_t> onePass(const QString &path)
{
    auto dec = AudioDecoder::open(path.toStdString());
    if (!dec)
        return dec.error();
    return (*dec)->countFrames({});
}

std::optional<Result<std::int64_t>> inStretches(const QString &path, int segments, CancelToken cancel = {})
{
    auto dec = AudioDecoder::open(path.toStdString());
    if (!dec)
        return Result<std::int64_t>(dec.error());
    return (*dec)->countInSegments(segments, cancel);
}

} // namespace

// However ffmpeg blocks the file, and however many stretches cut it, the
// stretches' counts add up to one pass's, sample for sample.
TEST(SegmentedCount, AddsUpToOnePassForEveryBlockLayout)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString fmt = QStringLiteral("-sample_fmt"), c = QStringLiteral("-c:a"), flac = QStringLiteral("flac");
    struct Case {
        const char *what;
        QStringList options;
        bool mono = false;
    } cases[] = {
        {"16-bit stereo, 4608-sample blocks", {c, flac, fmt, QStringLiteral("s16")}},
        {"24-bit stereo, 1152-sample blocks",
         {c, flac, fmt, QStringLiteral("s32"), QStringLiteral("-frame_size"), QStringLiteral("1152")}},
        {"16-bit, odd 1001-sample blocks, fixed predictor, left/side",
         {c, flac, fmt, QStringLiteral("s16"), QStringLiteral("-frame_size"), QStringLiteral("1001"),
          QStringLiteral("-lpc_type"), QStringLiteral("fixed"), QStringLiteral("-ch_mode"),
          QStringLiteral("left_side")}},
        {"24-bit, 16-sample blocks, Cholesky LPC, mid/side",
         {c, flac, fmt, QStringLiteral("s32"), QStringLiteral("-frame_size"), QStringLiteral("16"),
          QStringLiteral("-lpc_type"), QStringLiteral("cholesky"), QStringLiteral("-ch_mode"),
          QStringLiteral("mid_side")}},
        {"16-bit mono, 65535-sample blocks",
         {c, flac, fmt, QStringLiteral("s16"), QStringLiteral("-frame_size"), QStringLiteral("65535")},
         true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A whole number of none of these blocks, one more than a multiple
        // of 16 * 120: many boundaries of 2, 3, 8 and 15 stretches fall on
        // a block's first sample, where a packet on the boundary must go to
        // the stretch after it only.
        const QString path = makeFlac(dir, QStringLiteral("album"), 1920 * 536 + 1, k.options, 44100, k.mono);
        ASSERT_FALSE(path.isEmpty());
        const auto whole = onePass(path);
        ASSERT_TRUE(whole.ok()) << whole.error().text;
        EXPECT_EQ(*whole, ffmpegPcm(path).size() / 4);
        for (const int segments : {2, 3, 8, 15}) {
            const auto cut = inStretches(path, segments);
            ASSERT_TRUE(cut.has_value()) << segments << " stretches fell back to one pass";
            ASSERT_TRUE(cut->ok()) << cut->error().text;
            EXPECT_EQ(**cut, *whole) << segments << " stretches";
        }
    }
}

// What cannot be cut at its timestamps is left to one pass; the count the
// caller gets is the same.
TEST(SegmentedCount, LeavesOtherFilesToOnePass)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    struct Case {
        const char *what;
        QString path;
    } cases[] = {
        {"FLAC at 48 kHz (resampled)",
         makeFlac(dir, QStringLiteral("hi"), 9 * 48000, {QStringLiteral("-c:a"), QStringLiteral("flac")}, 48000)},
        {"WAV", makeFlac(dir, QStringLiteral("pcm"), 9 * 44100, {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")},
                         44100, false, "wav")},
        {"FLAC in Matroska", makeFlac(dir, QStringLiteral("mka"), 9 * 44100,
                                      {QStringLiteral("-c:a"), QStringLiteral("flac")}, 44100, false, "mka")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_FALSE(k.path.isEmpty());
        EXPECT_FALSE(inStretches(k.path, 4).has_value());
        const auto whole = onePass(k.path);
        ASSERT_TRUE(whole.ok()) << whole.error().text;
        const auto counted = decodedFrames(k.path.toStdString());
        ASSERT_TRUE(counted.ok()) << counted.error().text;
        EXPECT_EQ(*counted, *whole);
    }
}

// Damage late in a long file gives the count one pass gives: a frame whose
// data is broken but whose header is whole is decoded, refused and left out
// (so its length is not simply summed), and damage that breaks the frames
// apart fails the count with one pass's text, which names the file.
TEST(SegmentedCount, DamageCountsOrFailsAsOnePass)
{
    QTemporaryDir tmp;
    const QString clean = makeFlac(
        QDir(tmp.path()), QStringLiteral("clean"), 130 * 44100,
        {QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-sample_fmt"), QStringLiteral("s16")});
    ASSERT_FALSE(clean.isEmpty());
    const auto cleanCount = onePass(clean);
    ASSERT_TRUE(cleanCount.ok()) << cleanCount.error().text;
    struct Case {
        const char *what;
        int bytes;  // overwritten at 70 % of the file
        bool fails; // the whole count fails (else one frame is left out)
    } cases[] = {
        {"48 bytes inside a frame", 48, false},
        {"3000 bytes across a frame's header", 3000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("damaged album.flac"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(clean, path));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(f.size() * 7 / 10));
            QByteArray junk(c.bytes, '\0');
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char(0x5a ^ (i * 37));
            ASSERT_EQ(f.write(junk), junk.size());
        }
        const auto whole = onePass(path);
        const auto counted = decodedFrames(path.toStdString());
        if (!c.fails) {
            ASSERT_TRUE(whole.ok()) << whole.error().text;
            EXPECT_LT(*whole, *cleanCount);
            EXPECT_GT(*whole, *cleanCount - 65536);
            for (const int segments : {2, 5, 8}) {
                const auto cut = inStretches(path, segments);
                ASSERT_TRUE(cut.has_value()) << segments << " stretches fell back to one pass";
                ASSERT_TRUE(cut->ok()) << cut->error().text;
                EXPECT_EQ(**cut, *whole) << segments << " stretches";
            }
            ASSERT_TRUE(counted.ok()) << counted.error().text;
            EXPECT_EQ(*counted, *whole);
            continue;
        }
        ASSERT_FALSE(whole.ok()) << "one pass counted " << *whole;
        EXPECT_NE(whole.error().text.find("damaged album.flac"), std::string::npos) << whole.error().text;
        for (const int segments : {2, 5, 8}) {
            // The stretches may give up and leave it to one pass; a count
            // of their own would be wrong.
            const auto cut = inStretches(path, segments);
            if (cut.has_value()) {
                ASSERT_FALSE(cut->ok()) << segments << " stretches counted " << **cut;
                EXPECT_EQ(cut->error().text, whole.error().text);
            }
        }
        ASSERT_FALSE(counted.ok()) << "counted " << *counted;
        EXPECT_EQ(counted.error().code, whole.error().code);
        EXPECT_EQ(counted.error().text, whole.error().text);
    }
}

// A file long enough to be cut counts as one pass counts it; a raised stop
// ends every stretch with a cancel, not a count.
TEST(SegmentedCount, ALongFileCountsAsOnePassAndStops)
{
    QTemporaryDir tmp;
    const QString path = makeFlac(QDir(tmp.path()), QStringLiteral("long"), 150 * 44100 + 7,
                                  {QStringLiteral("-c:a"), QStringLiteral("flac")});
    ASSERT_FALSE(path.isEmpty());
    const auto whole = onePass(path);
    ASSERT_TRUE(whole.ok()) << whole.error().text;
    const auto counted = decodedFrames(path.toStdString());
    ASSERT_TRUE(counted.ok()) << counted.error().text;
    EXPECT_EQ(*counted, *whole);
    EXPECT_EQ(*counted, ffmpegPcm(path).size() / 4);

    std::atomic<bool> stop{true};
    const auto cut = inStretches(path, 8, CancelToken(&stop));
    ASSERT_TRUE(cut.has_value());
    ASSERT_FALSE(cut->ok());
    EXPECT_EQ(cut->error().code, errc::Canceled);
}
