// The decoder against ffmpeg's own decode of files ffmpeg made, format by format.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define CORVANTH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANTH_ASAN 1
#endif
#endif
#ifndef CORVANTH_ASAN
#define CORVANTH_ASAN 0
#endif
#if CORVANTH_ASAN
#include <sanitizer/allocator_interface.h>
#endif
#include <vector>

#include "engine/audio/audiodecoder.h"
#include "engine/audio/tests/audiofixtures.h"

using namespace corvanth::engine;
using namespace corvanth::engine::audio;
using namespace corvanth::engine::audio::test;

namespace {

// Reads in odd-sized pieces so that no read lines up with a frame.
QByteArray decodeAll(AudioDecoder &dec)
{
    QByteArray all;
    std::vector<std::uint8_t> buf(3001);
    while (std::size_t n = dec.read(buf.data(), buf.size()))
        all.append(reinterpret_cast<const char *>(buf.data()), qsizetype(n));
    return all;
}

} // namespace

namespace corvanth::engine::audio::test {
void PrintTo(const AudioFormat &f, std::ostream *os) { *os << f.name; }
} // namespace corvanth::engine::audio::test

namespace {

class EveryFormat : public ::testing::TestWithParam<AudioFormat> {};

} // namespace

TEST_P(EveryFormat, DecodesAsFfmpegDoes)
{
    const AudioFormat f = GetParam();
    if (!hasEncoder(f.codec))
        GTEST_SKIP() << "this ffmpeg cannot encode " << f.name << " (" << f.codec << ")";
    QTemporaryDir tmp;
    const QString path = makeAudio(QDir(tmp.path()), QStringLiteral("tone"), f);
    ASSERT_FALSE(path.isEmpty());

    auto dec = AudioDecoder::open(path.toStdString());
    ASSERT_TRUE(dec.ok()) << dec.error().text;
    const QByteArray ours = decodeAll(**dec);
    EXPECT_TRUE((*dec)->errorText().empty()) << (*dec)->errorText();
    const QByteArray theirs = ffmpegPcm(path);
    ASSERT_GT(theirs.size(), 44100 * 4);
    // Sources at 44.1 kHz stereo pass no resampler: the same samples exactly.
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs) << "largest difference " << maxSampleDifference(ours, theirs);

    // The counted length is ffprobe's in whole seconds; to the sample, the
    // container's figure is an estimate (MP3 and WMA count their padding).
    auto frames = decodedFrames(path.toStdString());
    ASSERT_TRUE(frames.ok()) << frames.error().text;
    EXPECT_EQ(*frames, ours.size() / 4);
    const double probed = ffprobeSeconds(path);
    EXPECT_EQ(*frames / 44100, std::int64_t(probed)) << probed;
    EXPECT_NEAR(double(*frames) / 44100.0, probed, 0.05) << f.name;
    EXPECT_NEAR(double((*dec)->announcedFrames()) / 44100.0, probed, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Audio, EveryFormat, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<AudioFormat> &i) { return std::string(i.param.name); });

TEST(AudioDecoder, ResamplesAndMixesUpWithinOneSample)
{
    // 48 kHz mono (a video's sound track): resampled and made stereo.
    QTemporaryDir tmp;
    Tone tone;
    tone.rate = 48000;
    tone.stereo = false;
    const QString path = makeAudio(QDir(tmp.path()), QStringLiteral("mono48"), {"flac", "flac", "flac"}, tone);
    ASSERT_FALSE(path.isEmpty());
    auto dec = AudioDecoder::open(path.toStdString());
    ASSERT_TRUE(dec.ok()) << dec.error().text;
    const QByteArray ours = decodeAll(**dec);
    const QByteArray theirs = ffmpegPcm(path);
    EXPECT_LE(std::abs(ours.size() - theirs.size()), 4) << ours.size() << " vs " << theirs.size();
    EXPECT_LE(maxSampleDifference(ours, theirs), 1);
    EXPECT_NEAR(double(ours.size()) / 4, 1.3 * 44100, 2);
}

TEST(AudioDecoder, RefusesWhatItCannotDecode)
{
    QTemporaryDir tmp;
    QFile text(tmp.filePath(QStringLiteral("notes.mp3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(5000, 'x'));
    text.close();
    QFile empty(tmp.filePath(QStringLiteral("empty.flac")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    struct Case {
        QString path;
        int code;
    } cases[] = {
        {tmp.filePath(QStringLiteral("missing.wav")), aerr::CannotOpen},
        {text.fileName(), 0},
        {empty.fileName(), 0},
    };
    for (const Case &c : cases) {
        auto dec = AudioDecoder::open(c.path.toStdString());
        EXPECT_FALSE(dec.ok()) << c.path.toStdString();
        if (dec.ok())
            continue;
        EXPECT_NE(dec.error().code, 0);
        if (c.code) {
            EXPECT_EQ(dec.error().code, c.code);
        }
        EXPECT_NE(dec.error().text.find(c.path.toStdString()), std::string::npos) << dec.error().text;
        EXPECT_FALSE(decodedFrames(c.path.toStdString()).ok());
    }
}

TEST(AudioDecoder, AProgramWithoutDecodingRefusesEveryFileAndEndsItsTracksAtOnce)
{
    QTemporaryDir tmp;
    const QString wav = makeAudio(QDir(tmp.path()), QStringLiteral("tone"), {"wav", "wav", "pcm_s16le"});
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_TRUE(AudioDecoder::open(wav.toStdString()).ok());

    // As in a program that does not link the decoding library.
    const AudioDecoder::Opener linked = AudioDecoder::install(nullptr);
    auto dec = AudioDecoder::open(wav.toStdString());
    const auto frames = decodedFrames(wav.toStdString());
    auto track = openWhenRead(wav.toStdString());
    std::uint8_t buf[64];
    const std::size_t got = track->read(buf, sizeof buf);
    AudioDecoder::install(linked);

    ASSERT_FALSE(dec.ok());
    EXPECT_EQ(dec.error().code, aerr::NotAudio);
    EXPECT_NE(dec.error().text.find(wav.toStdString()), std::string::npos) << dec.error().text;
    EXPECT_FALSE(frames.ok());
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(track->errorText().empty());
    EXPECT_TRUE(AudioDecoder::open(wav.toStdString()).ok());
}

TEST(AudioDecoder, TruncatedFileEndsWithoutCrashing)
{
    // Half a FLAC file: what is there decodes, the rest is missing, nothing breaks.
    QTemporaryDir tmp;
    const QString path = makeAudio(QDir(tmp.path()), QStringLiteral("cut"), {"flac", "flac", "flac"});
    ASSERT_FALSE(path.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();
    auto dec = AudioDecoder::open(path.toStdString());
    ASSERT_TRUE(dec.ok()) << dec.error().text;
    const QByteArray pcm = decodeAll(**dec);
    EXPECT_GT(pcm.size(), 0);
    EXPECT_LT(pcm.size(), ffmpegPcm(path).size() + 44100 * 4);
    EXPECT_LT(pcm.size(), qsizetype(1.3 * 44100 * 4));
}

namespace {

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

// Tracks lined up for a burn hold their file only while they are read.
TEST(AudioDecoder, OpenWhenReadHoldsTheFileOnlyWhileReading)
{
    QTemporaryDir tmp;
    const QString path = makeAudio(QDir(tmp.path()), QStringLiteral("a"), {"flac", "flac", "flac"});
    ASSERT_FALSE(path.isEmpty());
    const int before = openFiles();
    auto source = openWhenRead(path.toStdString());
    auto missing = openWhenRead(tmp.filePath(QStringLiteral("missing.wav")).toStdString());
    EXPECT_EQ(openFiles(), before);

    std::vector<std::uint8_t> buf(4096);
    ASSERT_EQ(source->read(buf.data(), buf.size()), buf.size());
    EXPECT_GT(openFiles(), before);
    std::size_t total = buf.size();
    while (std::size_t n = source->read(buf.data(), buf.size()))
        total += n;
    EXPECT_EQ(total, ffmpegPcm(path).size());
    EXPECT_EQ(source->errorText(), "");
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(source->read(buf.data(), buf.size()), 0u);

    EXPECT_EQ(missing->read(buf.data(), buf.size()), 0u);
    EXPECT_NE(missing->errorText().find("missing.wav"), std::string::npos) << missing->errorText();
}


namespace {

QString ffmpegMake(const QDir &dir, const QString &name, const QStringList &args)
{
    const QString path = dir.filePath(name);
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                                          + args + QStringList{path});
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? path : QString();
}

// The bytes the allocator has handed out now (the C library's, on the heap
// and mapped, or AddressSanitizer's, which replaces it).
long long heapInUse()
{
#if CORVANTH_ASAN
    return (long long)__sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
#endif
}

} // namespace

// A few bytes of header once asked for gigabytes: a 1 Hz file is hours of
// resampled silence. Rates no music has, and files whose data decodes to
// nothing, are refused by name before anything is decoded for them.
TEST(AudioDecoder, RefusesRatesNoMusicHasAndFilesWithoutAudio)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    struct Case {
        const char *what;
        QString path;
    } cases[] = {
        {"a 4 KB WAV at 1 Hz", writeWav(dir, QStringLiteral("one hertz.wav"), 1, 1, 2, 16, 4000)},
        {"a FLAC at 3 Hz", ffmpegMake(dir, QStringLiteral("three hertz.flac"),
                                      {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=f=1:r=3:d=2000"), QStringLiteral("-c:a"),
                                       QStringLiteral("flac")})},
        {"a WAV at 999 Hz", writeWav(dir, QStringLiteral("low.wav"), 1, 999, 2, 16, 4000)},
        {"a WAV at 100 MHz", writeWav(dir, QStringLiteral("high.wav"), 1, 100000000, 2, 16, 4000)},
        // IMA ADPCM whose only block is shorter than its header: no samples.
        {"an ADPCM WAV of no samples",
         writeWav(dir, QStringLiteral("adpcm.wav"), 0x11, 8000, 256, 4, 3, QByteArray("\x02\x00\xf9\x01", 4))},
        {"a WAV of no data", writeWav(dir, QStringLiteral("nodata.wav"), 1, 44100, 2, 16, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.path.isEmpty());
        const std::string name = QFileInfo(c.path).fileName().toStdString();
        auto dec = AudioDecoder::open(c.path.toStdString());
        ASSERT_FALSE(dec.ok()) << "accepted, " << decodeAll(**dec).size() << " bytes of PCM";
        EXPECT_EQ(dec.error().code, aerr::NotAudio);
        EXPECT_NE(dec.error().text.find(name), std::string::npos) << dec.error().text;
        EXPECT_FALSE(decodedFrames(c.path.toStdString()).ok());
        auto track = openWhenRead(c.path.toStdString());
        std::uint8_t buf[4096];
        EXPECT_EQ(track->read(buf, sizeof buf), 0u);
        EXPECT_NE(track->errorText().find(name), std::string::npos) << track->errorText();
    }
    // The lowest rate taken is still music's.
    EXPECT_TRUE(AudioDecoder::open(writeWav(dir, QStringLiteral("ok.wav"), 1, 1000, 2, 16, 4000).toStdString()).ok());
}

// A frame of 65535 samples at 1 kHz is 2.9 million frames at 44.1 kHz: it
// is converted a slice at a time, as ffmpeg converts it.
TEST(AudioDecoder, ALowRateFrameIsConvertedInBoundedSlices)
{
    QTemporaryDir tmp;
    const QString path = ffmpegMake(QDir(tmp.path()), QStringLiteral("slow.flac"),
                                    {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("sine=f=100:r=1000:d=140"), QStringLiteral("-c:a"),
                                     QStringLiteral("flac"), QStringLiteral("-frame_size"), QStringLiteral("65535")});
    ASSERT_FALSE(path.isEmpty());
    const long long before = heapInUse();
    long long peak = before;
    QByteArray ours;
    {
        auto dec = AudioDecoder::open(path.toStdString());
        ASSERT_TRUE(dec.ok()) << dec.error().text;
        std::vector<std::uint8_t> buf(1 << 16);
        while (std::size_t n = (*dec)->read(buf.data(), buf.size())) {
            ours.append(reinterpret_cast<const char *>(buf.data()), qsizetype(n));
            peak = std::max(peak, heapInUse() - (long long)ours.capacity());
        }
        EXPECT_EQ((*dec)->errorText(), "");
    }
    EXPECT_LT(peak - before, 4LL << 20) << "a whole frame's PCM was held at once";
    const QByteArray theirs = ffmpegPcm(path);
    EXPECT_LE(std::abs(ours.size() - theirs.size()), 4) << ours.size() << " vs " << theirs.size();
    EXPECT_LE(maxSampleDifference(ours, theirs), 1);
    auto frames = decodedFrames(path.toStdString());
    ASSERT_TRUE(frames.ok()) << frames.error().text;
    EXPECT_EQ(*frames, ours.size() / 4);
}

// Damage found only while decoding (the middle of a FLAC file overwritten)
// says which file it is in: the burn that meets it may be long after the
// file was added.
TEST(AudioDecoder, ADecodeFailureNamesTheFile)
{
    QTemporaryDir tmp;
    Tone tone;
    tone.seconds = 5;
    const QString path = makeAudio(QDir(tmp.path()), QStringLiteral("damaged song"), {"flac", "flac", "flac"}, tone);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(damageMiddle(path));
    auto dec = AudioDecoder::open(path.toStdString());
    ASSERT_TRUE(dec.ok()) << dec.error().text;
    const QByteArray pcm = decodeAll(**dec);
    EXPECT_GT(pcm.size(), 0);
    const std::string error = (*dec)->errorText();
    EXPECT_NE(error.find("damaged song.flac"), std::string::npos) << error;
    std::uint8_t buf[16];
    EXPECT_EQ((*dec)->read(buf, sizeof buf), 0u) << "a failed decode goes on";
    const auto frames = decodedFrames(path.toStdString());
    ASSERT_FALSE(frames.ok());
    EXPECT_NE(frames.error().text.find("damaged song.flac"), std::string::npos) << frames.error().text;
}

// Counting several files at once gives each its own count, in order, and
// each failure its own text.
TEST(AudioDecoder, CountsManyFilesInOrder)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    std::vector<std::string> paths;
    std::vector<std::int64_t> expected;
    for (int i = 0; i < 6; ++i) {
        Tone t;
        t.seconds = 0.5 + 0.25 * i;
        t.rate = i % 2 ? 48000 : 44100;
        const QString p = makeAudio(dir, QStringLiteral("t%1").arg(i), {"flac", "flac", "flac"}, t);
        ASSERT_FALSE(p.isEmpty());
        paths.push_back(p.toStdString());
        expected.push_back(std::int64_t(ffmpegPcm(p).size() / 4));
    }
    paths.push_back(dir.filePath(QStringLiteral("missing.flac")).toStdString());
    // Files named again (an album's file cut into tracks) get their count
    // in every place they stand.
    const std::size_t missing = paths.size() - 1;
    for (const std::size_t again : {std::size_t(3), std::size_t(0), missing, std::size_t(3)}) {
        paths.push_back(paths[again]);
        expected.push_back(again == missing ? -1 : expected[again]);
    }
    expected.insert(expected.begin() + missing, -1);
    const auto counts = decodedFrames(paths);
    ASSERT_EQ(counts.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (expected[i] < 0) {
            ASSERT_FALSE(counts[i].ok()) << i;
            EXPECT_NE(counts[i].error().text.find("missing.flac"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(counts[i].ok()) << counts[i].error().text;
        EXPECT_EQ(*counts[i], expected[i]) << paths[i];
    }
}
