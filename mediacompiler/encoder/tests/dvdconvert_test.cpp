// Conversions of clips of every common kind to DVD-Video, each output judged
// by ffprobe, by its pack structure and by dvdauthor; stopping and failing
// leave no output behind.
#include "mediacompiler/encoder/dvdtranscode.h"
#include "mediacompiler/encoder/ffencoder.h"
#include "mediacompiler/encoder/tests/dvdcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString L(const char *text) { return QString::fromUtf8(text); }

struct Clip
{
    const char *name;
    QStringList inputs;
    QStringList args;
    bool pal;
    bool resize;
    bool hasAudio;
    const char *aspect;
};

void ExpectDvdStream(const QString &out, const Clip &c, const QString &folder)
{
    const auto v = Probe(out, L("v:0"));
    EXPECT_EQ(v.value(L("codec_name")), L("mpeg2video")) << c.name;
    EXPECT_EQ(v.value(L("profile")), L("Main")) << c.name;
    EXPECT_EQ(v.value(L("level")), L("8")) << c.name;
    EXPECT_EQ(v.value(L("width")), L("720")) << c.name;
    EXPECT_EQ(v.value(L("height")), c.pal ? L("576") : L("480")) << c.name;
    EXPECT_EQ(v.value(L("r_frame_rate")), c.pal ? L("25/1") : L("30000/1001")) << c.name;
    EXPECT_EQ(v.value(L("pix_fmt")), L("yuv420p")) << c.name;
    EXPECT_EQ(v.value(L("display_aspect_ratio")), L(c.aspect)) << c.name;

    const auto a = Probe(out, L("a:0"));
    if (c.hasAudio) {
        EXPECT_EQ(a.value(L("codec_name")), L("mp2")) << c.name;
        EXPECT_EQ(a.value(L("sample_rate")), L("48000")) << c.name;
        EXPECT_EQ(a.value(L("channels")), L("2")) << c.name;
    } else {
        EXPECT_TRUE(a.isEmpty()) << c.name;
    }
    const auto f = Probe(out, QString());
    EXPECT_EQ(f.value(L("format_name")), L("mpeg")) << c.name;
    // Video, the navigation packets' private stream and any audio.
    EXPECT_EQ(f.value(L("nb_streams")), c.hasAudio ? L("3") : L("2")) << c.name;

    int navPacks = 0;
    EXPECT_TRUE(CountPacks(out, navPacks)) << c.name << ": not whole 2048-byte packs";
    // A navigation pack opens every VOBU; two seconds hold several.
    EXPECT_GE(navPacks, 3) << c.name;

    const QString authored = folder + L("/dvd-") + L(c.name);
    const QString log = Author(out, authored, c.pal);
    EXPECT_FALSE(log.contains(L("WARN"))) << c.name << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(L("ERR"))) << c.name << "\n" << log.toStdString();
    EXPECT_TRUE(QFile::exists(authored + L("/VIDEO_TS/VTS_01_1.VOB"))) << c.name;
}

} // namespace

TEST(DvdConvert, SourcesOfEveryCommonKindBecomeDvdVideo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tone = L("sine=frequency=440:duration=2");
    auto picture = [](const char *size, const char *rate) {
        return QStringLiteral("testsrc=size=%1:rate=%2:duration=2").arg(L(size), L(rate));
    };
    const Clip clips[] = {
        {"h264_aac.mp4", {picture("320x240", "25"), tone}, {L("-c:v"), L("libx264"), L("-pix_fmt"), L("yuv420p"), L("-c:a"), L("aac")}, true, true, true, "4:3"},
        // Two audio streams; the best one is converted. No resize option:
        // the DVD frame size is still kept.
        {"two_audio.mkv", {picture("640x360", "24"), tone, L("sine=frequency=880:duration=2")},
         {L("-map"), L("0"), L("-map"), L("1"), L("-map"), L("2"), L("-c:v"), L("libx264"), L("-c:a"), L("aac")}, true, false, true, "16:9"},
        {"mpeg4.avi", {picture("352x288", "15"), tone}, {L("-c:v"), L("mpeg4"), L("-c:a"), L("libmp3lame")}, true, true, true, "4:3"},
        // Square-pixel 640x480 shown as 16:9.
        {"anamorphic.mov", {picture("640x480", "25"), tone}, {L("-vf"), L("setsar=4/3"), L("-c:v"), L("libx264"), L("-c:a"), L("aac")}, true, true, true, "16:9"},
        {"windows.wmv", {picture("320x240", "30"), tone}, {L("-c:v"), L("wmv2"), L("-c:a"), L("wmav2")}, false, true, true, "4:3"},
        {"mpeg2.vob", {picture("720x576", "25"), L("sine=frequency=440:duration=2:sample_rate=44100")},
         {L("-c:v"), L("mpeg2video"), L("-c:a"), L("mp2"), L("-f"), L("vob")}, false, true, true, "4:3"},
        {"odd_silent.mkv", {picture("321x239", "25")}, {L("-c:v"), L("ffv1"), L("-pix_fmt"), L("yuv444p")}, true, true, false, "4:3"},
        {"variable_rate.mkv", {picture("320x240", "30"), tone},
         {L("-vf"), L("select='lt(mod(n\\,10)\\,6)'"), L("-vsync"), L("vfr"), L("-c:v"), L("libx264"), L("-c:a"), L("aac")}, true, true, true, "4:3"},
    };
    for (const Clip &c : clips) {
        const QString source = dir.filePath(L(c.name));
        ASSERT_TRUE(MakeClip(source, c.inputs, c.args)) << c.name;
        std::string error;
        const auto settings = Encoder::ParseDvdOptions(Encoder::DvdOptionString(c.pal, c.resize), error);
        ASSERT_TRUE(settings) << error;
        Encoder::TranscodeJob job;
        job.source = source.toStdString();
        job.target = dir.filePath(L(c.name) + L(".mpg")).toStdString();
        job.settings = *settings;
        const Encoder::Result result = Encoder::Transcode(job);
        ASSERT_EQ(result.outcome, Encoder::Outcome::Finished) << c.name << ": " << result.error;
        const QString out = QString::fromStdString(job.target);
        ExpectDvdStream(out, c, dir.path());
        // The whole two seconds arrive, whatever the source's timing.
        const double seconds = RunTool(L("ffprobe"), {L("-v"), L("error"), L("-show_entries"), L("format=duration"),
                                                      L("-of"), L("csv=p=0"), out}).trimmed().toDouble();
        EXPECT_NEAR(seconds, 2.0, 0.25) << c.name;
    }
}

TEST(DvdConvert, FailuresLeaveNoOutputAndSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath(L("garbage.avi"));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray(5000, 'x'));
    g.close();
    const QString good = dir.filePath(L("good.mp4"));
    ASSERT_TRUE(MakeClip(good, {L("testsrc=size=320x240:rate=25:duration=1")}, {L("-c:v"), L("libx264")}));

    struct Case { QString source; const char *options; const char *reason; };
    const Case cases[] = {
        {garbage, "-target pal-dvd", "Cannot open the file"},
        {dir.filePath(L("missing.mkv")), "-target pal-dvd", "Cannot open the file"},
        // Found only once the output has been started.
        {good, "-target pal-dvd -vf nosuchfilter", "Invalid filter"},
    };
    const QString target = dir.filePath(L("out.mpg"));
    for (const Case &c : cases) {
        // An older output of the name must not survive as if it were new.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        std::string error;
        Encoder::TranscodeJob job;
        job.source = c.source.toStdString();
        job.target = target.toStdString();
        job.settings = *Encoder::ParseDvdOptions(c.options, error);
        const Encoder::Result result = Encoder::Transcode(job);
        EXPECT_EQ(result.outcome, Encoder::Outcome::Failed) << c.options;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_FALSE(QFile::exists(target)) << c.options;
        EXPECT_FALSE(QFile::exists(target + L(".part"))) << c.options;
    }

    TFFEncoder encoder;
    EXPECT_LT(encoder.AddTask(garbage), 0);
    EXPECT_TRUE(encoder.LastErrMsg().startsWith(L("Cannot open the file"))) << encoder.LastErrMsg().toStdString();
    const int task = encoder.AddTask(good);
    ASSERT_GE(task, 0);
    EXPECT_LT(encoder.SetOutput(task, target, L("-c:v libx264")), 0);
    EXPECT_FALSE(encoder.LastErrMsg().isEmpty());
}

TEST(DvdConvert, EncoderReportsOnTheInterfaceThreadTaskByTask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(L("clip.mp4"));
    ASSERT_TRUE(MakeClip(source, {L("testsrc=size=320x240:rate=25:duration=3"), L("sine=duration=3")},
                         {L("-c:v"), L("libx264"), L("-c:a"), L("aac")}));
    TFFEncoder encoder;
    std::vector<TFFProgress> progress;
    std::vector<TFFTerminate> ends;
    bool offThread = false;
    QObject::connect(&encoder, &TFFEncoder::OnProgress, [&](const TFFProgress &p) {
        offThread |= QThread::currentThread() != qApp->thread();
        progress.push_back(p);
    });
    QObject::connect(&encoder, &TFFEncoder::OnTerminate, [&](const TFFTerminate &t) {
        offThread |= QThread::currentThread() != qApp->thread();
        ends.push_back(t);
    });
    const QString first = dir.filePath(L("one.mpg")), second = dir.filePath(L("two.mpg"));
    for (const QString &target : {first, second}) {
        const int task = encoder.AddTask(source);
        ASSERT_GE(task, 0);
        ASSERT_EQ(encoder.SetOutput(task, target, QString::fromStdString(Encoder::DvdOptionString(true, true))), 0);
    }
    ASSERT_TRUE(encoder.Start());
    EXPECT_FALSE(encoder.Start()) << "a second start while busy";
    QSignalSpy done(&encoder, &TFFEncoder::OnTerminate);
    while (ends.empty() || ends.back().TaskIndex != -1)
        ASSERT_TRUE(done.wait(60000));
    EXPECT_FALSE(offThread);
    ASSERT_EQ(ends.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ends[i].TaskIndex, i);
        EXPECT_TRUE(ends[i].Finished);
        EXPECT_FALSE(ends[i].Exception) << ends[i].ExceptionMsg.toStdString();
    }
    EXPECT_TRUE(ends[2].Finished);
    ASSERT_FALSE(progress.empty());
    EXPECT_NEAR(progress.back().TotalDuration, 3000000, 100000);
    EXPECT_GT(progress.back().CurrentDuration, 0);
    EXPECT_LE(progress.back().CurrentDuration, progress.back().TotalDuration);
    EXPECT_GT(progress.back().CurrentSize, 0);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
}

TEST(DvdConvert, StopEndsPromptlyAndLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(L("long.mkv"));
    ASSERT_TRUE(MakeClip(source, {L("testsrc=size=1280x720:rate=25:duration=40"), L("sine=duration=40")},
                         {L("-c:v"), L("libx264"), L("-preset"), L("ultrafast"), L("-c:a"), L("aac")}));
    TFFEncoder encoder;
    const QString options = QString::fromStdString(Encoder::DvdOptionString(true, true));
    for (const char *name : {"first.mpg", "second.mpg"}) {
        const int task = encoder.AddTask(source);
        ASSERT_GE(task, 0);
        ASSERT_EQ(encoder.SetOutput(task, dir.filePath(L(name)), options), 0);
    }
    QElapsedTimer sinceStop;
    std::vector<TFFTerminate> ends;
    qint64 stoppedAfter = -1;
    QObject::connect(&encoder, &TFFEncoder::OnProgress, [&](const TFFProgress &) {
        if (!sinceStop.isValid()) {
            encoder.Stop();
            sinceStop.start();
        }
    });
    QObject::connect(&encoder, &TFFEncoder::OnTerminate, [&](const TFFTerminate &t) {
        ends.push_back(t);
        if (t.TaskIndex == -1)
            stoppedAfter = sinceStop.elapsed();
    });
    ASSERT_TRUE(encoder.Start());
    QSignalSpy done(&encoder, &TFFEncoder::OnTerminate);
    while (stoppedAfter < 0)
        ASSERT_TRUE(done.wait(60000));
    // A frame or two of 720p takes milliseconds; a second allows for a
    // loaded machine.
    EXPECT_LT(stoppedAfter, 1000);
    ASSERT_EQ(ends.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ends[i].TaskIndex, i);
        EXPECT_FALSE(ends[i].Finished);
        EXPECT_FALSE(ends[i].Exception);
    }
    EXPECT_FALSE(ends[2].Finished);
    EXPECT_EQ(QDir(dir.path()).entryList({L("*.mpg*")}, QDir::Files), QStringList());
    EXPECT_FALSE(encoder.Busy());
}
