// The conversion step from a compilation to converted files and on to the
// disc: clips of several kinds and sizes converted through the conversion
// dialog and judged by ffprobe and dvdauthor, the compilation burned with
// the conversions in place of the sources, the authored VIDEO_TS burned as a
// DVD-Video disc and read by libdvdread; cancel, failing sources and a
// second run of the same compilation.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "datacompiler/prepare/tests/preparefixture.h"
#include "common/prepare/tfrm_prepare.h"
#include "mediacompiler/encoder/ffencoder.h"
#include "mediacompiler/encoder/tests/dvdcheck.h"
#include "mediacompiler/videodvd/tfrm_video.h"
#include "mediacompiler/videodvd/videoconversion.h"
#include "mediacompiler/videodvd/videopairs.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

namespace {

// Converts a UTF-8 literal to QString; used for every path, argument and expected text below.
QString S(const char *text) { return QString::fromUtf8(text); }

// StartUp does nothing, so the tests get the Job counters, main log and TempFiles list of a main
// window without any start-up work.
class Window : public TMainWindowBase
{
public:
    void StartUp() override {}
};

// One line passed to the log sink, kept with its color so tests can pick out failures (Red),
// finished files (Green) and progress (Black).
struct LogLine
{
    QString text;
    quint32 color;
};

class ConversionTest : public PrepareFixture
{
protected:
    // Emptying the temp folder first lets tempOutputs see only what this test writes, and lets
    // output names start without clashes from earlier runs.
    void SetUp() override
    {
        PrepareFixture::SetUp();
        temp = AppFolders::tempFolder();
        QDir(temp).removeRecursively();
    }

    Tfrm_Video::LogSink sink()
    {
        // The lambda captures this, so the sink is valid only while the fixture lives.
        return [this](const QString &line, quint32 color) { log.push_back({line, color}); };
    }

    // A clip from lavfi sources, `seconds` long.
    QString clip(const QString &name, const char *size, const QStringList &codecArgs, bool audio = true,
                 int seconds = 1)
    {
        // Sources go under dir/src with their subfolders created; a failed MakeClip is reported
        // but the path is still returned, so later checks fail on the missing file.
        const QString path = dir.filePath(S("src/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QStringList inputs{QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(S(size)).arg(seconds)};
        if (audio)
            inputs << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
        EXPECT_TRUE(MakeClip(path, inputs, codecArgs)) << name.toStdString();
        return path;
    }

    bool convert(VideoPairs &pairs, const std::function<void(QDialog &)> &act = {})
    {
        // The script for the frm_Video dialog is registered before ConvertCompilationVideos runs,
        // so act is applied to the conversion dialog that call shows.
        Seam::Script::runDialog(S("frm_Video"), act);
        return ConvertCompilationVideos(pairs, {nullptr, doc.root(), true, true, sink()});
    }

    QStringList lines(quint32 color) const
    {
        // Texts of one color, in the order they were logged.
        QStringList out;
        for (const LogLine &l : log)
            if (l.color == color)
                out << l.text;
        return out;
    }

    QString allLines() const
    {
        // Every logged line, newline-separated; used as the failure message so a broken run shows
        // its whole log.
        QString out;
        for (const LogLine &l : log)
            out += l.text + QLatin1Char('\n');
        return out;
    }

    QStringList tempOutputs() const
    {
        // The trailing wildcard also matches names with a suffix after .mpg such as .mpg.part, and
        // QDir::Name sorts case-sensitively, so uppercase names come first: Holiday at sea.mpg and
        // Silent.mpg before clip.mpg.
        return QDir(temp).entryList({S("*.mpg*")}, QDir::Files, QDir::Name);
    }

    // The prepare dialog with the conversions in place of the sources, then
    // the engine's Burn into the image file.
    void burn(TProjectType type, CompilationDocument &compilation, const SourceSubstitute &substitute)
    {
        // The SDK is cleared before each burn so a second burn in the same test starts from a new
        // project; the substitute makes the prepare dialog put converted files in place of video
        // sources.
        sdk.ClearAll();
        sdk.SetProjectType(type);
        sdk.ISOInfo().Level = ilLevel3;
        Seam::Script::runDialog(S("frm_Prepare"));
        Tfrm_Prepare dialog(w, sdk, compilation.root(), PrepareVariant{false, substitute});
        dialog.b_AddData = true;
        Seam::execDialog(&dialog);
        ASSERT_EQ(w.Job.int_PrepareErrors, 0) << w.mem_MainLog->toPlainText().toStdString();
        ASSERT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
        // error starts as "none", not empty, so a burn that never reports OnBurnDone fails the
        // isEmpty check instead of passing silently.
        QString error = S("none");
        // The check after Burn relies on OnBurnDone arriving before Burn returns; the connection
        // is removed right after because its lambda refers to the local error.
        const auto c = QObject::connect(&sdk, &TFoxBurnerSDK::OnBurnDone, [&](QObject *, const QString &e) { error = e; });
        sdk.Burn();
        QObject::disconnect(c);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    Window w;
    // The application temp folder the conversions are written to.
    QString temp;
    // Every line the sink received, cleared between runs of one test.
    std::vector<LogLine> log;
};

// What dvdauthor says, run for PAL; a failure's exit code is added.
QString Dvdauthor(const QStringList &args)
{
    // VIDEO_FORMAT is set to PAL for dvdauthor, and output channels are merged so warnings and
    // errors both land in the returned text.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("VIDEO_FORMAT"), S("PAL"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(S("dvdauthor"), args);
    p.waitForFinished(120000);
    QString out = QString::fromUtf8(p.readAll());
    // The appended "ERR" lets callers catch a crash or non-zero exit with the same search they use
    // for dvdauthor's own error lines.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        out += S("\nERR: exit code %1").arg(p.exitCode());
    return out;
}

QByteArray Bytes(const QString &path)
{
    // An unreadable or absent file gives an empty array, so two absent files compare equal; tests
    // that need real content assert non-empty first.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ConversionTest, CompilationIsConvertedBurnedAndAuthored)
{
    // Four videos of different containers, codecs and sizes; the last has no audio stream.
    const QString a = clip(S("a/clip.avi"), "352x288", {S("-c:v"), S("mpeg4"), S("-c:a"), S("libmp3lame")});
    const QString b = clip(S("b/clip.avi"), "160x120", {S("-c:v"), S("mpeg4"), S("-c:a"), S("libmp3lame")});
    const QString h = clip(S("holiday.mp4"), "640x360", {S("-c:v"), S("libx264"), S("-c:a"), S("aac")});
    const QString m = clip(S("silent.mov"), "426x240", {S("-c:v"), S("libx264"), S("-pix_fmt"), S("yuv420p")}, false);
    // The root and Trip both hold an item named clip.avi while outputs share one flat temp folder,
    // so the second becomes clip_2.mpg; notes.txt is not paired, leaving a count of 4.
    file(doc.root(), S("clip.avi"), a);
    file(doc.root(), S("Holiday at sea.mp4"), h);
    file(doc.root(), S("notes.txt"), source(S("notes.txt")));
    ItemNode trip = folder(doc.root(), S("Trip"));
    file(trip, S("clip.avi"), b);
    file(trip, S("Silent.mov"), m);

    // Outputs go to temp and are recorded in the window's TempFiles list, which later tests show
    // deleting them at close.
    VideoPairs pairs(temp, w.TempFiles);
    ASSERT_TRUE(convert(pairs)) << allLines().toStdString();
    ASSERT_EQ(pairs.count(), 4);
    EXPECT_TRUE(pairs.AllConverted());
    EXPECT_TRUE(lines(ColorValue::Red).isEmpty()) << allLines().toStdString();
    // Green lines follow compilation order, root items first and then Trip; one-second clips
    // report 0 MB.
    EXPECT_EQ(lines(ColorValue::Green),
              QStringList({S("clip.mpg... OK (0 MB)"), S("Holiday at sea.mpg... OK (0 MB)"), S("clip_2.mpg... OK (0 MB)"),
                           S("Silent.mpg... OK (0 MB)")}));
    EXPECT_TRUE(lines(ColorValue::Black).contains(S("Converting... clip.avi (0 MB)"))) << allLines().toStdString();
    EXPECT_EQ(tempOutputs(), QStringList({S("Holiday at sea.mpg"), S("Silent.mpg"), S("clip.mpg"), S("clip_2.mpg")}));

    // Every output a DVD-Video stream that dvdauthor takes without a word.
    for (int i = 0; i < pairs.count(); ++i) {
        // lst_Convert holds output paths in compilation order, so index 3 is Silent.mpg, made from
        // the clip without audio and hence expected to have no audio sample rate.
        const QString out = pairs.lst_Convert[i];
        const auto v = Probe(out, S("v:0"));
        EXPECT_EQ(v.value(S("codec_name")), S("mpeg2video")) << out.toStdString();
        EXPECT_EQ(v.value(S("profile")), S("Main")) << out.toStdString();
        EXPECT_EQ(v.value(S("level")), S("8")) << out.toStdString();
        // Every source size, from 160x120 to 640x360, must come out as 720x576 at 25 fps.
        EXPECT_EQ(v.value(S("width")) + S("x") + v.value(S("height")), S("720x576")) << out.toStdString();
        EXPECT_EQ(v.value(S("r_frame_rate")), S("25/1")) << out.toStdString();
        const auto au = Probe(out, S("a:0"));
        EXPECT_EQ(au.value(S("sample_rate")), i == 3 ? QString() : S("48000")) << out.toStdString();
        int nav = 0;
        // CountPacks must succeed and find at least one navigation pack in each output.
        EXPECT_TRUE(CountPacks(out, nav)) << out.toStdString();
        EXPECT_GE(nav, 1) << out.toStdString();
    }
    // Each a title set of its own (one set has one aspect ratio), then the
    // video manager.
    const QString authored = dir.filePath(S("dvd"));
    QString authorLog;
    for (const QString &out : pairs.lst_Convert)
        authorLog += Dvdauthor({S("-o"), authored, S("-t"), out});
    authorLog += Dvdauthor({S("-o"), authored, S("-T")});
    EXPECT_FALSE(authorLog.contains(S("WARN"))) << authorLog.toStdString();
    EXPECT_FALSE(authorLog.contains(S("ERR"))) << authorLog.toStdString();

    // The disc holds the conversions under the items' names.
    burn(ptISOUDF, doc, pairs.Substitution());
    const QString extracted = dir.filePath(S("extracted"));
    RunTool(S("xorriso"), {S("-osirrox"), S("on"), S("-indev"), imagePath(), S("-extract"), S("/"), extracted});
    EXPECT_EQ(Bytes(extracted + S("/clip.mpg")), Bytes(pairs.lst_Convert[0]));
    EXPECT_EQ(Bytes(extracted + S("/Holiday at sea.mpg")), Bytes(pairs.lst_Convert[1]));
    EXPECT_EQ(Bytes(extracted + S("/Trip/clip.mpg")), Bytes(pairs.lst_Convert[2]));
    EXPECT_EQ(Bytes(extracted + S("/Trip/Silent.mpg")), Bytes(pairs.lst_Convert[3]));
    EXPECT_TRUE(QFile::exists(extracted + S("/notes.txt")));
    EXPECT_FALSE(QFile::exists(extracted + S("/clip.avi")));

    // The authored folder burned as a DVD-Video disc, as players read it.
    CompilationDocument video;
    // The VIDEO_TS folder is rebuilt as a compilation from the authored files, each with its real
    // size and path, and burned as a Video DVD with no substitute.
    ItemNode ts = video.appendFolder(video.root(), NewItem{S("VIDEO_TS"), {}, false, 0, {}});
    for (const QFileInfo &f : QDir(authored + S("/VIDEO_TS")).entryInfoList(QDir::Files))
        video.appendFile(ts, NewItem{f.fileName(), {}, false, f.size(), f.filePath()});
    burn(ptVideoDVD, video, {});
#ifdef DVDREADCHECK_PATH
    // Four conversions give four title sets and four titles.
    const QString read = RunTool(S(DVDREADCHECK_PATH), {imagePath()});
    EXPECT_TRUE(read.contains(S("titlesets=4\n"))) << read.toStdString();
    EXPECT_TRUE(read.contains(S("titles=4\n"))) << read.toStdString();
    // Blocks are 2048-byte sectors, so a VTS_01_1.VOB of 4,096,000 bytes must be reported as
    // vts1_vob_blocks=2000.
    const qint64 vobBlocks = QFileInfo(authored + S("/VIDEO_TS/VTS_01_1.VOB")).size() / 2048;
    EXPECT_TRUE(read.contains(S("vts1_vob_blocks=%1\n").arg(vobBlocks))) << read.toStdString();
#else
    // Without the checker the test ends as skipped after all earlier checks have run.
    GTEST_SKIP() << "libdvdread-dev was missing at build time";
#endif
}

TEST_F(ConversionTest, CancelEndsTheRunWithoutAnOutput)
{
    // Twenty seconds of video keeps the first encode running long enough for the poll to cancel it
    // mid-file.
    const QString longer = clip(S("long.mkv"), "640x360",
                                {S("-c:v"), S("libx264"), S("-preset"), S("ultrafast"), S("-c:a"), S("aac")}, true, 20);
    file(doc.root(), S("first.mkv"), longer);
    file(doc.root(), S("second.mkv"), source(S("second.mkv")));

    struct Way
    {
        const char *what;
        std::function<void(Tfrm_Video &)> cancel;
    };
    // Each way of closing the dialog must end the whole run, not just the current file.
    const Way ways[] = {
        {"Cancel button", [](Tfrm_Video &d) { d.btn_Close->click(); }},
        {"close box", [](Tfrm_Video &d) { d.close(); }},
        {"Escape", [](Tfrm_Video &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Way &way : ways) {
        // Log and pairs are fresh per way, but temp is shared, so the empty tempOutputs check also
        // shows earlier ways left nothing behind.
        log.clear();
        VideoPairs pairs(temp, w.TempFiles);
        bool cancelledMidway = false;
        const bool ok = convert(pairs, [&](QDialog &d) {
            auto &video = static_cast<Tfrm_Video &>(d);
            // Cancelled once the first file shows progress.
            auto *poll = new QTimer(&video);
            QObject::connect(poll, &QTimer::timeout, &video, [&, poll] {
                if (video.lbl_FPS->text().isEmpty())
                    return;
                poll->stop();
                // Busy is read just before cancelling, so the test proves the cancel hit a running
                // encode rather than one already finished.
                cancelledMidway = video.FFEncoder->Busy();
                way.cancel(video);
            });
            poll->start(5);
        });
        EXPECT_TRUE(cancelledMidway) << way.what;
        EXPECT_FALSE(ok) << way.what;
        const QStringList red = lines(ColorValue::Red);
        ASSERT_EQ(red.size(), 1) << way.what << "\n" << allLines().toStdString();
        // The single red line carries a bracketed prefix closed by "]", like the timed failures
        // checked further down.
        EXPECT_TRUE(red[0].endsWith(S("] Operation cancelled by user"))) << red[0].toStdString();
        EXPECT_TRUE(lines(ColorValue::Green).isEmpty()) << way.what;
        // The second file never started; nothing half-written is left.
        EXPECT_FALSE(allLines().contains(S("second.mkv"))) << way.what;
        EXPECT_EQ(tempOutputs(), QStringList()) << way.what;
        // Substitute refuses the cancelled item, so a burn would keep its original source.
        EXPECT_FALSE(pairs.Substitute(longer, S("first.mkv"))) << way.what;
    }
}

TEST_F(ConversionTest, FilesThatAreNotConvertedFailTheRun)
{
    const QString good = clip(S("good.mp4"), "320x240", {S("-c:v"), S("libx264")}, false);
    // One source the encoder cannot open and one item pointing at a path never created, followed
    // by a valid clip.
    const QString garbage = source(S("garbage.avi"), 5000);
    file(doc.root(), S("garbage.avi"), garbage);
    file(doc.root(), S("missing.mkv"), dir.filePath(S("src/gone.mkv")));
    file(doc.root(), S("good.mp4"), good);

    VideoPairs pairs(temp, w.TempFiles);
    EXPECT_FALSE(convert(pairs));
    const QStringList red = lines(ColorValue::Red);
    ASSERT_EQ(red.size(), 2) << allLines().toStdString();
    EXPECT_TRUE(red[0].startsWith(S("Loading file... garbage.avi: Cannot open the file"))) << red[0].toStdString();
    // The red line names the source file (gone.mkv), not the item (missing.mkv).
    EXPECT_TRUE(red[1].startsWith(S("Loading file... gone.mkv: Cannot open the file"))) << red[1].toStdString();
    // The files after a failure are still converted, and only they are OK.
    EXPECT_EQ(lines(ColorValue::Green), QStringList({S("good.mpg... OK (0 MB)")}));
    // Indexes follow compilation order: garbage.avi, missing.mkv, good.mp4.
    EXPECT_FALSE(pairs.IsConverted(0));
    EXPECT_FALSE(pairs.IsConverted(1));
    EXPECT_TRUE(pairs.IsConverted(2));
    // The names of the files that were not converted are given up.
    EXPECT_EQ(tempOutputs(), QStringList({S("good.mpg")}));
    // The bytes of good.mpg are kept to show that the later failing runs leave this file as it is.
    const QByteArray earlier = Bytes(pairs.lst_Convert[2]);
    ASSERT_FALSE(earlier.isEmpty());

    // A conversion that fails once started, and options the encoder refuses.
    struct Case { const char *options; const char *reason; bool timed; };
    // timed marks failures logged with a leading "[" prefix: a bad filter fails after encoding
    // starts, while a refused codec fails at load with the "Loading file..." prefix instead.
    const Case cases[] = {
        {"-target pal-dvd -vf nosuchfilter", "Invalid filter", true},
        {"-target pal-dvd -c:v libx264", "Loading file... good.mp4: ", false},
    };
    for (const Case &c : cases) {
        log.clear();
        // A new pairing of good.mp4 alone, in the same temp folder with the same TempFiles list,
        // expected to be given good.mpg again.
        VideoPairs one(temp, w.TempFiles);
        CompilationDocument single;
        single.appendFile(single.root(), NewItem{S("good.mp4"), {}, false, 1, good});
        one.CheckForVOB(single.root());
        // The dialog is built directly so the options under test replace the DVD defaults.
        Tfrm_Video dialog(nullptr, one, S(c.options), sink());
        Seam::Script::runDialog(S("frm_Video"));
        Seam::execDialog(&dialog);
        EXPECT_TRUE(dialog.bool_ConvertErr) << c.options;
        const QStringList failed = lines(ColorValue::Red);
        ASSERT_EQ(failed.size(), 1) << c.options << "\n" << allLines().toStdString();
        EXPECT_TRUE(failed[0].contains(S(c.reason))) << failed[0].toStdString();
        EXPECT_EQ(failed[0].startsWith(S("[")), c.timed) << failed[0].toStdString();
        EXPECT_TRUE(lines(ColorValue::Green).isEmpty()) << c.options;
        EXPECT_FALSE(one.IsConverted(0)) << c.options;
        // The same name as the first run's output, which stays as it was.
        EXPECT_EQ(one.lst_Convert[0], pairs.lst_Convert[2]) << c.options;
        EXPECT_EQ(Bytes(one.lst_Convert[0]), earlier) << c.options;
        // Nor may a .part file be left beside the output after the failure.
        EXPECT_FALSE(QFile::exists(one.lst_Convert[0] + S(".part"))) << c.options;
    }
}

TEST_F(ConversionTest, SecondRunConvertsAfreshAndNeverTakesTheOldFile)
{
    const QString src = clip(S("clip.mp4"), "320x240", {S("-c:v"), S("libx264"), S("-c:a"), S("aac")});
    file(doc.root(), S("clip.mp4"), src);
    VideoPairs pairs(temp, w.TempFiles);
    ASSERT_TRUE(convert(pairs)) << allLines().toStdString();
    const QString output = pairs.lst_Convert[0];
    const QByteArray first = Bytes(output);
    ASSERT_FALSE(first.isEmpty());

    // The same compilation again: the same output, written again.
    QFile stale(output);
    // Overwriting the output with five bytes shows the second run re-encodes rather than reusing a
    // file that already has the expected name; the size must match the first encode again.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    log.clear();
    ASSERT_TRUE(convert(pairs)) << allLines().toStdString();
    EXPECT_EQ(pairs.lst_Convert[0], output);
    EXPECT_EQ(Bytes(output).size(), first.size());

    // The source broken since: the older output is not taken for it.
    QFile broken(src);
    // 4000 bytes of 'x' make the source undecodable, so the run fails and Substitute must not fall
    // back on the output still on disk from before.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4000, 'x'));
    broken.close();
    log.clear();
    EXPECT_FALSE(convert(pairs));
    EXPECT_FALSE(pairs.Substitute(src, S("clip.mp4")));

    // Closing the program deletes its conversions.
    EXPECT_EQ(w.TempFiles.deleteAll(), QStringList());
    EXPECT_EQ(tempOutputs(), QStringList());
}

TEST_F(ConversionTest, TwoProgramsConvertingAtOnceKeepTheirOwnVideos)
{
    // Each program's compilation holds a "clip.avi" of its own: one second
    // here, three seconds there.
    const QString mine = clip(S("mine/clip.avi"), "320x240", {S("-c:v"), S("mpeg4"), S("-c:a"), S("libmp3lame")});
    const QString theirs = clip(S("theirs/clip.avi"), "320x240", {S("-c:v"), S("mpeg4"), S("-c:a"), S("libmp3lame")},
                                true, 3);
    CompilationDocument other;
    file(doc.root(), S("clip.avi"), mine);
    other.appendFile(other.root(), NewItem{S("clip.avi"), {}, false, 1, theirs});
    Window second;
    // One temp folder, two TempFiles lists, as two programs running at once would have.
    VideoPairs pairs(temp, w.TempFiles), otherPairs(temp, second.TempFiles);
    // Both burns pair their videos before either has written anything.
    pairs.CheckForVOB(doc.root());
    otherPairs.CheckForVOB(other.root());
    ASSERT_EQ(pairs.count(), 1);
    ASSERT_EQ(otherPairs.count(), 1);
    EXPECT_NE(pairs.lst_Convert[0], otherPairs.lst_Convert[0]);
    EXPECT_FALSE(second.TempFiles.files().contains(pairs.lst_Convert[0]));

    TFFEncoder a, b;
    // Both encoders use the PAL, resized DVD options; SetOutput must return 0 for each.
    const QString options = QString::fromStdString(Encoder::DvdOptionString(true, true));
    ASSERT_EQ(a.SetOutput(a.AddTask(mine), pairs.lst_Convert[0], options), 0);
    ASSERT_EQ(b.SetOutput(b.AddTask(theirs), otherPairs.lst_Convert[0], options), 0);
    std::vector<TFFTerminate> ends;
    // Terminate events from both encoders are collected; the wait needs four of them within 120
    // seconds and each must report Finished with no exception.
    for (TFFEncoder *e : {&a, &b})
        QObject::connect(e, &TFFEncoder::OnTerminate, [&](const TFFTerminate &t) { ends.push_back(t); });
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 4; }, 120000));
    for (const TFFTerminate &t : ends)
        EXPECT_TRUE(t.Finished && !t.Exception) << t.ExceptionMsg.toStdString();

    // Each output holds its own source's video: about 25 and 75 PAL frames
    // (the sound's start may add one).
    auto frames = [](const QString &path) {
        return RunTool(S("ffprobe"), {S("-v"), S("error"), S("-count_packets"), S("-select_streams"), S("v:0"),
                                      S("-show_entries"), S("stream=nb_read_packets"), S("-of"),
                                      S("default=nw=1:nk=1"), path}).trimmed().toInt();
    };
    EXPECT_NEAR(frames(pairs.lst_Convert[0]), 25, 1);
    EXPECT_NEAR(frames(otherPairs.lst_Convert[0]), 75, 1);
    // Each program deletes only its own file at close.
    EXPECT_EQ(second.TempFiles.deleteAll(), QStringList());
    EXPECT_TRUE(QFile::exists(pairs.lst_Convert[0]));
    EXPECT_FALSE(QFile::exists(otherPairs.lst_Convert[0]));
}

TEST_F(ConversionTest, NothingToConvertShowsNoDialog)
{
    // An mp3 and a file without extension are not paired, so the call returns true with nothing
    // converted and nothing logged.
    file(doc.root(), S("song.mp3"), source(S("song.mp3")));
    file(doc.root(), S("noextension"), source(S("noextension")));
    VideoPairs pairs(temp, w.TempFiles);
    EXPECT_TRUE(ConvertCompilationVideos(pairs, {nullptr, doc.root(), true, true, sink()}));
    EXPECT_EQ(pairs.count(), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ConversionTest, ProgressTimeAndSizeTexts)
{
    VideoPairs pairs(temp, w.TempFiles);
    // The three sources are never created, so every conversion fails; the dialog script drives the
    // progress texts directly.
    for (const char *name : {"a.avi", "b.avi", "c.avi"})
        file(doc.root(), S(name), dir.filePath(S("src/") + S(name)));
    pairs.CheckForVOB(doc.root());
    Tfrm_Video dialog(nullptr, pairs, QString::fromStdString(Encoder::DvdOptionString(false, true)), sink());
    QStringList captions;
    QObject::connect(&dialog, &QWidget::windowTitleChanged, [&](const QString &t) { captions << t; });
    Seam::Script::runDialog(S("frm_Video"), [&](QDialog &) {
        struct Size { qint64 bytes; const char *text; };
        // Up to 1048576 bytes the size shows in KB with a thousands separator (1048576 / 1024 =
        // 1,024 KB); one byte more switches to MB with two decimals, so 1234567890 / 1048576 gives
        // 1,177.38 MB.
        const Size sizes[] = {{0, "0 KB"}, {1048576, "1,024 KB"}, {1048577, "1.00 MB"}, {1234567890, "1,177.38 MB"}};
        for (const Size &s : sizes) {
            dialog.FFEncoderProgress({4000000, 1000000, s.bytes});
            EXPECT_EQ(dialog.lbl_FPS->text(), S(s.text));
        }
        // 1000000 of 4000000 gives 25% on both the label and the progress bar.
        EXPECT_EQ(dialog.lbl_Percent->text(), S("25%"));
        EXPECT_EQ(dialog.prg_Process->value(), 25);
        // No duration known after the fifth second of a file.
        dialog.FFEncoderProgress({0, 0, 0});
        for (int i = 0; i < 6; ++i)
            dialog.tmr_ElapsedTimer();
        EXPECT_EQ(dialog.lbl_RemainingValue->text(), S("N/A"));
        EXPECT_EQ(dialog.lbl_ElapsedValue->text(), S("00:00:06"));
        // After a seventh tick at 25% done, seven seconds point to 28 in total, so 21 seconds
        // remain.
        dialog.FFEncoderProgress({4000000, 1000000, 0});
        dialog.tmr_ElapsedTimer();
        EXPECT_EQ(dialog.lbl_RemainingValue->text(), S("00:00:21"));
    });
    Seam::execDialog(&dialog);
    // Three missing sources: each fails, the captions count through.
    EXPECT_TRUE(dialog.bool_ConvertErr);
    EXPECT_EQ(lines(ColorValue::Red).size(), 3);
    EXPECT_TRUE(captions.contains(S("Converting... [1/3]")));
    EXPECT_TRUE(captions.contains(S("Converting... [3/3]")));
}

} // namespace
