// Conversions of clips of every common kind to DVD-Video, each output judged
// by ffprobe, by its pack structure and by dvdauthor; stopping and failing
// leave no output behind.
#include "mediacompiler/encoder/dvdtranscode.h"
#include "mediacompiler/encoder/ffencoder.h"
#include "mediacompiler/encoder/tests/dvdcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString L(const char *text) { return QString::fromUtf8(text); }

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs an ffmpeg command line (without the leading "-v error -y").
bool Ffmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(L("ffmpeg"), QStringList{L("-v"), L("error"), L("-y")} + args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

Encoder::TranscodeJob PalJob(const QString &source, const QString &target)
{
    std::string error;
    Encoder::TranscodeJob job;
    job.source = source.toStdString();
    job.target = target.toStdString();
    job.settings = *Encoder::ParseDvdOptions(Encoder::DvdOptionString(true, true), error);
    return job;
}

// What ffprobe counts in the file's stream `selector` ("v:0", "a:0").
int CountFrames(const QString &path, const QString &selector)
{
    return RunTool(L("ffprobe"), {L("-v"), L("error"), L("-count_packets"), L("-select_streams"), selector,
                                  L("-show_entries"), L("stream=nb_read_packets"), L("-of"), L("default=nw=1:nk=1"), path})
        .trimmed().toInt();
}

// The file's first picture, as ffmpeg shows it (turned upright by the
// display matrix), cut to `crop` ("crop=w:h:x:y", or empty for all of it)
// and shrunk to 2x2 RGB pixels.
QByteArray Thumbnail(const QString &path, const QString &crop = QString())
{
    QProcess p;
    p.start(L("ffmpeg"), {L("-v"), L("error"), L("-i"), path, L("-vf"),
                          (crop.isEmpty() ? QString() : crop + L(",")) + L("scale=2:2"), L("-frames:v"), L("1"),
                          L("-f"), L("rawvideo"), L("-pix_fmt"), L("rgb24"), L("-")});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// The part of the frames that is not black, as ffmpeg's cropdetect finds it
// over the whole file: "crop=w:h:x:y".
QString VisiblePicture(const QString &path)
{
    const QString log = RunTool(L("ffmpeg"), {L("-i"), path, L("-vf"), L("cropdetect=limit=24:round=2:reset=0"),
                                              L("-f"), L("null"), L("-")});
    const qsizetype at = log.lastIndexOf(L("crop="));
    return at < 0 ? QString() : log.mid(at).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The sample aspect ffprobe reads from the stream, as a number.
double SampleAspect(const QString &path)
{
    const QString sar = RunTool(L("ffprobe"), {L("-v"), L("error"), L("-select_streams"), L("v:0"), L("-show_entries"),
                                               L("stream=sample_aspect_ratio"), L("-of"), L("default=nw=1:nk=1"), path})
                            .trimmed();
    const double den = sar.section(QLatin1Char(':'), 1, 1).toDouble();
    return den > 0 ? sar.section(QLatin1Char(':'), 0, 0).toDouble() / den : 0;
}

struct ChildRun
{
    Encoder::Outcome outcome = Encoder::Outcome::Failed;
    std::string error;
    double seconds = 0;
    long peakKb = 0;
};

// Converts in a child process, so that its peak memory is its own; a child
// still converting after a minute is killed.
ChildRun ConvertInChild(const Encoder::TranscodeJob &job)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(60);
        const Encoder::Result r = Encoder::Transcode(job);
        const std::string text = std::to_string(static_cast<int>(r.outcome)) + "\n" + r.error;
        [[maybe_unused]] ssize_t n = write(fds[1], text.data(), text.size());
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildRun run;
    run.seconds = timer.elapsed() / 1000.0;
    run.peakKb = usage.ru_maxrss;
    const size_t line = text.find('\n');
    if (line == std::string::npos) {
        run.error = "the child ended without an answer, status " + std::to_string(status);
        return run;
    }
    run.outcome = static_cast<Encoder::Outcome>(std::stoi(text.substr(0, line)));
    run.error = text.substr(line + 1);
    return run;
}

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

TEST(DvdConvert, FailuresKeepTheOlderFileAndSayWhy)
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
        // An older file of the name is not the conversion's to delete: it
        // stays as it was until a complete output replaces it.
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
        EXPECT_EQ(Bytes(target), QByteArray("old")) << c.options;
        EXPECT_FALSE(QFile::exists(target + L(".part"))) << c.options;
    }

    // Another conversion's part file is never written into.
    QFile foreignPart(target + L(".part"));
    ASSERT_TRUE(foreignPart.open(QIODevice::WriteOnly));
    foreignPart.write("theirs");
    foreignPart.close();
    std::string error;
    Encoder::TranscodeJob job;
    job.source = good.toStdString();
    job.target = target.toStdString();
    job.settings = *Encoder::ParseDvdOptions("-target pal-dvd", error);
    const Encoder::Result result = Encoder::Transcode(job);
    EXPECT_EQ(result.outcome, Encoder::Outcome::Failed);
    EXPECT_NE(result.error.find("File exists"), std::string::npos) << result.error;
    EXPECT_EQ(Bytes(target + L(".part")), QByteArray("theirs"));
    EXPECT_EQ(Bytes(target), QByteArray("old"));
    QFile::remove(target + L(".part"));
    // A complete conversion replaces the older file.
    EXPECT_EQ(Encoder::Transcode(job).outcome, Encoder::Outcome::Finished);
    EXPECT_EQ(Probe(target, L("v:0")).value(L("codec_name")), L("mpeg2video"));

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
    // The ends are counted as they arrive: a spy made after Start could miss
    // those a fast worker sent before it was there. The worker runs at the
    // lowest priority: a busy machine gives it little time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.empty() && ends.back().TaskIndex == -1; }, 280000));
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
    std::vector<TFFTerminate> ends;
    bool stopped = false;
    QObject::connect(&encoder, &TFFEncoder::OnProgress, [&](const TFFProgress &) {
        if (!stopped) {
            encoder.Stop();
            stopped = true;
        }
    });
    QObject::connect(&encoder, &TFFEncoder::OnTerminate, [&](const TFFTerminate &t) { ends.push_back(t); });
    ASSERT_TRUE(encoder.Start());
    // The worker runs at the lowest priority, so on a busy machine it may
    // take long to notice the stop; how promptly it stops once it runs is
    // checked on the converter below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.empty() && ends.back().TaskIndex == -1; }, 280000));
    ASSERT_EQ(ends.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ends[i].TaskIndex, i);
        EXPECT_FALSE(ends[i].Finished);
        EXPECT_FALSE(ends[i].Exception);
    }
    EXPECT_FALSE(ends[2].Finished);
    EXPECT_EQ(QDir(dir.path()).entryList({L("*.mpg*")}, QDir::Files), QStringList());
    EXPECT_FALSE(encoder.Busy());

    // A stop raised while a frame is reported ends the conversion before
    // the next frame.
    std::atomic<bool> stop{false};
    int reports = 0;
    std::string error;
    Encoder::TranscodeJob job;
    job.source = source.toStdString();
    job.target = dir.filePath(L("third.mpg")).toStdString();
    job.settings = *Encoder::ParseDvdOptions(Encoder::DvdOptionString(true, true), error);
    job.stop = &stop;
    job.onProgress = [&](const Encoder::Progress &) {
        ++reports;
        stop = true;
    };
    EXPECT_EQ(Encoder::Transcode(job).outcome, Encoder::Outcome::Stopped);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(QDir(dir.path()).entryList({L("*.mpg*")}, QDir::Files), QStringList());
}

TEST(DvdConvert, EveryFrameKeepsItsDuration)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Frames at 1 fps, each shown a second: 25 PAL frames apiece.
    struct Case { const char *name; int frames; int palFrames; };
    const Case cases[] = {{"three.mp4", 3, 75}, {"one.mp4", 1, 25}};
    for (const Case &c : cases) {
        const QString source = dir.filePath(L(c.name));
        ASSERT_TRUE(MakeClip(source, {QStringLiteral("testsrc=size=160x120:rate=1:duration=%1").arg(c.frames)},
                             {L("-c:v"), L("libx264")}));
        ASSERT_EQ(CountFrames(source, L("v:0")), c.frames) << c.name;
        const QString target = dir.filePath(L(c.name) + L(".mpg"));
        const Encoder::Result result = Encoder::Transcode(PalJob(source, target));
        ASSERT_EQ(result.outcome, Encoder::Outcome::Finished) << c.name << ": " << result.error;
        EXPECT_EQ(CountFrames(target, L("v:0")), c.palFrames) << c.name;
    }
}

TEST(DvdConvert, BrokenTimingFailsAtOnceWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = L("testsrc=size=160x120:rate=25:duration=2");
    struct Case { const char *name; QStringList args; const char *reason; };
    const Case cases[] = {
        // 32,000 samples said to be at 1 Hz: nearly nine hours of "sound"
        // in 64 KB.
        {"one_hertz.mkv", {L("-f"), L("lavfi"), L("-i"), picture, L("-f"), L("lavfi"), L("-i"),
                           L("sine=sample_rate=16000:duration=2"), L("-af"), L("asetrate=1"), L("-c:v"), L("mpeg4"),
                           L("-c:a"), L("pcm_s16le")},
         "sample rate of 1 Hz is too low for sound"},
        // Sound that starts two hours after the picture.
        {"late_sound.mkv", {L("-f"), L("lavfi"), L("-i"), picture, L("-itsoffset"), L("7200"), L("-f"), L("lavfi"),
                            L("-i"), L("sine=duration=2"), L("-c:v"), L("mpeg4"), L("-c:a"), L("aac")},
         "The audio jumps 7199 s ahead at 0 s: the file's timing cannot be converted"},
        // A picture that jumps ten hours after its first second.
        {"jump.mkv", {L("-f"), L("lavfi"), L("-i"), picture, L("-vf"), L("setpts='if(gte(N,25),PTS+36000/TB,PTS)'"),
                      L("-fps_mode"), L("passthrough"), L("-c:v"), L("libx264")},
         "The video jumps 36000 s ahead"},
    };
    for (const Case &c : cases) {
        const QString source = dir.filePath(L(c.name));
        ASSERT_TRUE(Ffmpeg(c.args + QStringList{source})) << c.name;
        EXPECT_LT(QFileInfo(source).size(), 200000) << c.name;
        const QString target = dir.filePath(L(c.name) + L(".mpg"));
        const ChildRun run = ConvertInChild(PalJob(source, target));
        EXPECT_EQ(run.outcome, Encoder::Outcome::Failed) << c.name;
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << c.name << ": " << run.error;
        EXPECT_LT(run.seconds, 20) << c.name;
        EXPECT_LT(run.peakKb, 300 * 1024) << c.name;
        EXPECT_FALSE(QFile::exists(target)) << c.name;
        EXPECT_FALSE(QFile::exists(target + L(".part"))) << c.name;
    }
    // Eleven minutes of real sound beside a one-second picture are no
    // broken timing: converted, in memory that follows the sound.
    const QString still = dir.filePath(L("still.mkv"));
    ASSERT_TRUE(Ffmpeg({L("-f"), L("lavfi"), L("-i"), L("testsrc=size=160x120:rate=25:duration=1"), L("-f"),
                        L("lavfi"), L("-i"), L("sine=sample_rate=8000:duration=660"), L("-c:v"), L("mpeg4"),
                        L("-c:a"), L("aac"), L("-b:a"), L("16k"), still}));
    const ChildRun run = ConvertInChild(PalJob(still, still + L(".mpg")));
    EXPECT_EQ(run.outcome, Encoder::Outcome::Finished) << run.error;
    EXPECT_NEAR(CountFrames(still + L(".mpg"), L("a:0")) * 1152 / 48000.0, 660, 1);
    EXPECT_LT(run.peakKb, 300 * 1024);

    // The media program learns the rate when the file is added.
    TFFEncoder encoder;
    EXPECT_LT(encoder.AddTask(dir.filePath(L("one_hertz.mkv"))), 0);
    EXPECT_TRUE(encoder.LastErrMsg().contains(L("1 Hz"))) << encoder.LastErrMsg().toStdString();
}

TEST(DvdConvert, PhoneVideoIsTurnedUprightBeforeItIsScaled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Red on the left, blue on the right, as the camera recorded it.
    const QString recorded = dir.filePath(L("recorded.mp4"));
    ASSERT_TRUE(Ffmpeg({L("-f"), L("lavfi"), L("-i"), L("color=red:size=160x180:rate=25:duration=1"), L("-f"),
                        L("lavfi"), L("-i"), L("color=blue:size=160x180:rate=25:duration=1"), L("-filter_complex"),
                        L("hstack"), L("-c:v"), L("libx264"), L("-pix_fmt"), L("yuv420p"), recorded}));
    // The display shape of the upright picture: 180x320 is nearer 4:3.
    struct Case { const char *rotate; const char *aspect; };
    const Case cases[] = {{"90", "4:3"}, {"270", "4:3"}, {"180", "16:9"}};
    for (const Case &c : cases) {
        const QString phone = dir.filePath(L("phone") + L(c.rotate) + L(".mp4"));
        ASSERT_TRUE(Ffmpeg({L("-i"), recorded, L("-c"), L("copy"), L("-metadata:s:v"),
                            L("rotate=") + L(c.rotate), phone}));
        const QString target = phone + L(".mpg");
        const Encoder::Result result = Encoder::Transcode(PalJob(phone, target));
        ASSERT_EQ(result.outcome, Encoder::Outcome::Finished) << c.rotate << ": " << result.error;
        EXPECT_EQ(Probe(target, L("v:0")).value(L("display_aspect_ratio")), L(c.aspect)) << c.rotate;
        // The same corners as the ffmpeg program turns the clip to, in the
        // picture between the black bars.
        const QByteArray expected = Thumbnail(phone), actual = Thumbnail(target, VisiblePicture(target));
        ASSERT_EQ(expected.size(), 12) << c.rotate;
        ASSERT_EQ(actual.size(), 12) << c.rotate;
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(uchar(actual[i]), uchar(expected[i]), 48) << c.rotate << " byte " << i;
    }
}

// A picture keeps the shape it is shown in: one narrower than the DVD frame
// (a phone's upright clip, a square one) gets black columns either side,
// a wider one black rows; a sample aspect stated by the source counts.
// Measured on the output: the part that is not black, shown at the
// output's sample aspect.
TEST(DvdConvert, EveryPictureKeepsItsShapeBetweenBlackBars)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        const char *size;
        const char *sampleAspect; // set on the source
        const char *rotate;       // display matrix, clockwise
        bool pal;
        double shape;             // the upright picture, width over height as shown
        const char *frame;        // the DVD frame's display aspect
    };
    const Case cases[] = {
        {"phone.mp4", "640x360", "1/1", "90", true, 9.0 / 16, "4:3"},
        {"phone_ntsc.mp4", "640x360", "1/1", "270", false, 9.0 / 16, "4:3"},
        {"wide.mp4", "640x360", "1/1", nullptr, true, 16.0 / 9, "16:9"},
        {"square.mp4", "480x480", "1/1", nullptr, true, 1.0, "4:3"},
        {"cinema.mp4", "940x400", "1/1", nullptr, false, 2.35, "16:9"},
        // Anamorphic: square stored pixels shown twice as wide, or narrower.
        {"anamorphic_wide.mkv", "360x360", "2/1", nullptr, true, 2.0, "16:9"},
        {"anamorphic_narrow.mkv", "640x480", "3/4", nullptr, true, 1.0, "4:3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(L(c.name));
        const QString recorded = c.rotate ? dir.filePath(L("recorded-") + L(c.name)) : source;
        ASSERT_TRUE(Ffmpeg({L("-f"), L("lavfi"), L("-i"), L("color=c=white:rate=25:duration=1:size=") + L(c.size),
                            L("-vf"), L("setsar=") + L(c.sampleAspect), L("-c:v"), L("libx264"), L("-pix_fmt"),
                            L("yuv420p"), recorded}));
        if (c.rotate) {
            ASSERT_TRUE(Ffmpeg({L("-i"), recorded, L("-c"), L("copy"), L("-metadata:s:v"),
                                L("rotate=") + L(c.rotate), source}));
            // The turn is in the stream's display matrix, as phones write it.
            const QString rotation =
                RunTool(L("ffprobe"), {L("-v"), L("error"), L("-select_streams"), L("v:0"), L("-show_entries"),
                                       L("stream_side_data=rotation"), L("-of"), L("default=nw=1:nk=1"), source});
            ASSERT_EQ(qAbs(rotation.trimmed().toInt()), 90) << rotation.toStdString();
        }
        std::string error;
        Encoder::TranscodeJob job;
        job.source = source.toStdString();
        job.target = (source + L(".mpg")).toStdString();
        job.settings = *Encoder::ParseDvdOptions(Encoder::DvdOptionString(c.pal, true), error);
        const Encoder::Result result = Encoder::Transcode(job);
        ASSERT_EQ(result.outcome, Encoder::Outcome::Finished) << result.error;
        const QString out = QString::fromStdString(job.target);
        EXPECT_EQ(Probe(out, L("v:0")).value(L("display_aspect_ratio")), L(c.frame));

        const QStringList crop = VisiblePicture(out).mid(5).split(QLatin1Char(':'));
        ASSERT_EQ(crop.size(), 4) << VisiblePicture(out).toStdString();
        const int width = crop[0].toInt(), height = crop[1].toInt();
        const int frameHeight = c.pal ? 576 : 480;
        const double shown = width * SampleAspect(out) / height;
        EXPECT_NEAR(shown / c.shape, 1.0, 0.04) << "shown " << width << "x" << height << " as " << shown;
        const double frameShape = L(c.frame) == L("4:3") ? 4.0 / 3 : 16.0 / 9;
        if (c.shape < frameShape * 0.99) {
            EXPECT_EQ(height, frameHeight) << "black columns only";
        } else if (c.shape > frameShape * 1.01) {
            EXPECT_EQ(width, 720) << "black rows only";
        } else {
            EXPECT_EQ(width, 720);
            EXPECT_EQ(height, frameHeight);
        }
    }
}

TEST(DvdConvert, FormatChangesInTheMiddleOfAFileAreConverted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two-second transport stream segments joined byte by byte, the second
    // timed on from the first, as a recorder writes across a change of
    // programme.
    auto segment = [&](const QString &name, const char *size, const char *channels, bool second) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(Ffmpeg({L("-f"), L("lavfi"), L("-i"), QStringLiteral("testsrc=size=%1:rate=25:duration=2").arg(L(size)),
                            L("-f"), L("lavfi"), L("-i"), L("sine=duration=2"), L("-ac"), L(channels), L("-c:v"),
                            L("mpeg2video"), L("-c:a"), L("ac3"), L("-output_ts_offset"), second ? L("2") : L("0"),
                            path}));
        return path;
    };
    struct Case { const char *name; QString first, second; };
    const Case cases[] = {
        {"stereo_then_5.1.ts", segment(L("stereo.ts"), "320x240", "2", false),
         segment(L("surround.ts"), "320x240", "6", true)},
        {"small_then_large.ts", segment(L("small.ts"), "320x240", "2", false),
         segment(L("large.ts"), "640x360", "2", true)},
    };
    for (const Case &c : cases) {
        const QString source = dir.filePath(L(c.name));
        ASSERT_TRUE(Ffmpeg({L("-i"), L("concat:") + c.first + L("|") + c.second, L("-c"), L("copy"), source}));
        const QString target = source + L(".mpg");
        const Encoder::Result result = Encoder::Transcode(PalJob(source, target));
        ASSERT_EQ(result.outcome, Encoder::Outcome::Finished) << c.name << ": " << result.error;
        const auto audio = Probe(target, L("a:0"));
        EXPECT_EQ(audio.value(L("channels")), L("2")) << c.name;
        EXPECT_EQ(audio.value(L("sample_rate")), L("48000")) << c.name;
        // Four seconds of each, nothing doubled or padded at the change:
        // 100 frames, and 1152-sample MPEG audio frames at 48 kHz.
        EXPECT_NEAR(CountFrames(target, L("v:0")), 100, 2) << c.name;
        EXPECT_NEAR(CountFrames(target, L("a:0")) * 1152 / 48000.0, 4.0, 0.15) << c.name;
        int nav = 0;
        EXPECT_TRUE(CountPacks(target, nav)) << c.name;
        const QString log = Author(target, dir.filePath(L("dvd-") + L(c.name)), true);
        EXPECT_FALSE(log.contains(L("ERR"))) << c.name << "\n" << log.toStdString();
    }
}
