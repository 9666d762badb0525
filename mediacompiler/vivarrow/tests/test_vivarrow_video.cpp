// Video DVDs through the media disc window against a virtual recorder: the
// mode dialog of a new compilation, converted videos burned under their
// items' names, a cancelled or failing conversion that burns nothing, a
// second run of the same compilation, and a VIDEO_TS folder burned as a
// DVD-Video disc that libdvdread reads.
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "mediacompiler/encoder/tests/dvdcheck.h"
#include "mediacompiler/videodvd/tfrm_video.h"
#include "mediacompiler/vivarrow/tests/vivarrowfixture.h"

using namespace corvanth::engine;
using Seam::Script::runDialog;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A command run in `folder` with the PAL video format; true on success.
bool RunPal(const QString &folder, const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("VIDEO_FORMAT"), S("PAL"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class VivarrowVideoTest : public VivarrowTest
{
protected:
    QString clip(const QString &relative, const char *size, int seconds = 1)
    {
        const QString path = source.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(MakeClip(path,
                             {QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(S(size)).arg(seconds),
                              QStringLiteral("sine=duration=%1").arg(seconds)},
                             {S("-c:v"), S("libx264"), S("-preset"), S("ultrafast"), S("-c:a"), S("aac")}))
            << relative.toStdString();
        return path;
    }

    QStringList tempVideos() const
    {
        return QDir(AppFolders::tempFolder()).entryList({S("*.mpg*")}, QDir::Files, QDir::Name);
    }

    // The Burn command of a run that ends before the prepare step.
    void burnFailing()
    {
        QTest::mouseClick(window->btn_Burn, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->BurnRoad->JobRunning(); }, 120000));
    }

    bool discBlank() const
    {
        const auto medium = recorder().medium();
        return medium.ok() && medium.value().sessions.empty();
    }
};

TEST_F(VivarrowVideoTest, ConvertedVideosAreBurnedUnderTheirItemsNames)
{
    insert(MediumState::blank(mtcDVD_R));
    // Two sources of one name, from different folders.
    clip(S("Summer/clip.avi"), "320x240");
    clip(S("Winter/clip.avi"), "640x360");
    Tfrm_Main &w = start(S("dvd"));
    EXPECT_TRUE(w.bool_ConvertDVD);
    EXPECT_EQ(w.sdk_Burner->ProjectType(), ptISOUDF);
    add({source.filePath(S("Summer")), source.filePath(S("Winter"))});
    // Two copies: the second asks for another disc and burns the same
    // conversions.
    w.Settings.int_Copies = 2;
    runDialog(S("frm_Video"));
    runDialog(S("frm_Prepare"));
    runDialog(S("frm_Insert"), [this](QDialog &d) {
        QTimer::singleShot(0, &d, [this, &d] {
            auto *cancel = d.findChild<QPushButton *>(S("btn_Cancel"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->isEnabled(); }, 30000));
            insert(MediumState::blank(mtcDVD_R));
            QTest::mouseClick(d.findChild<QPushButton *>(S("btn_OK")), Qt::LeftButton);
        });
    });
    runDialog(S("frm_Prepare"));
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 120000));
    w.Settings.int_Copies = 1;

    QString text = log();
    EXPECT_EQ(text.count(S("Burn process completed successfully")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(S("Disc #2 of 2"))) << text.toStdString();
    EXPECT_EQ(text.count(S("Converting... clip.avi (0 MB)")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(S("clip.mpg... OK (")) && text.contains(S("clip_2.mpg... OK ("))) << text.toStdString();
    // The conversion follows the log's header and comes before the copy.
    EXPECT_LT(text.indexOf(S("\nConverting...")), text.indexOf(S("Disc #1 of 2"))) << text.toStdString();
    EXPECT_GT(text.indexOf(S("\nConverting...")), text.indexOf(S("Video DVD - Corvanth"))) << text.toStdString();
    ASSERT_EQ(w.Videos.count(), 2);

    QTemporaryDir out;
    RunTool(S("xorriso"), {S("-osirrox"), S("on"), S("-indev"), image(), S("-extract"), S("/"), out.path()});
    const QString summer = out.filePath(S("Summer/clip.mpg")), winter = out.filePath(S("Winter/clip.mpg"));
    EXPECT_EQ(Bytes(summer), Bytes(w.Videos.lst_Convert[0]));
    EXPECT_EQ(Bytes(winter), Bytes(w.Videos.lst_Convert[1]));
    EXPECT_NE(Bytes(summer), Bytes(winter));
    EXPECT_FALSE(QFile::exists(out.filePath(S("Summer/clip.avi"))));
    const auto v = Probe(summer, S("v:0"));
    EXPECT_EQ(v.value(S("codec_name")), S("mpeg2video"));
    EXPECT_EQ(v.value(S("width")) + S("x") + v.value(S("height")), S("720x480")) << "NTSC unless the PAL setting is on";

    // The same compilation again on a new disc: converted afresh.
    insert(MediumState::blank(mtcDVD_R));
    w.mem_MainLog->clear();
    runDialog(S("frm_Video"));
    burn();
    text = log();
    EXPECT_TRUE(text.contains(S("Burn process completed successfully"))) << text.toStdString();
    EXPECT_EQ(text.count(S("Converting... clip.avi")), 2) << text.toStdString();
    EXPECT_EQ(tempVideos(), QStringList({S("clip.mpg"), S("clip_2.mpg")}));

    // Closing deletes the conversions.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(closedAndFreed());
    EXPECT_EQ(tempVideos(), QStringList());
}

TEST_F(VivarrowVideoTest, CancelledConversionBurnsNothing)
{
    insert(MediumState::blank(mtcDVD_R));
    clip(S("long.mkv"), "640x360", 20);
    Tfrm_Main &w = start(S("dvd"));
    add({source.filePath(S("long.mkv"))});
    runDialog(S("frm_Video"), [](QDialog &d) {
        auto &video = static_cast<Tfrm_Video &>(d);
        auto *poll = new QTimer(&video);
        QObject::connect(poll, &QTimer::timeout, &video, [&video, poll] {
            if (!video.lbl_FPS->text().isEmpty()) {
                poll->stop();
                video.close();
            }
        });
        poll->start(5);
    });
    burnFailing();
    const QString text = log();
    EXPECT_TRUE(text.contains(S("] Operation cancelled by user"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("] Prepare process failed"))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("... OK ("))) << text.toStdString();
    EXPECT_TRUE(w.bool_ConvertErr);
    EXPECT_TRUE(discBlank());
    EXPECT_EQ(tempVideos(), QStringList());
}

TEST_F(VivarrowVideoTest, SourceThatCannotBeOpenedBurnsNothing)
{
    insert(MediumState::blank(mtcDVD_R));
    makeFile(S("broken.avi"), 5000);
    clip(S("fine.mp4"), "320x240");
    start(S("dvd"));
    add({source.filePath(S("broken.avi")), source.filePath(S("fine.mp4"))});
    runDialog(S("frm_Video"));
    burnFailing();
    const QString text = log();
    EXPECT_TRUE(text.contains(S("Loading file... broken.avi: Cannot open the file"))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("broken.mpg... OK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("fine.mpg... OK ("))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("] Prepare process failed"))) << text.toStdString();
    EXPECT_TRUE(discBlank());
}

TEST_F(VivarrowVideoTest, VideoTsFolderBurnsAsADvdVideoDisc)
{
    insert(MediumState::blank(mtcDVD_R));
    const QString work = source.filePath(S("authoring"));
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(MakeClip(work + S("/title.mpg"), {S("testsrc=size=720x576:rate=25:duration=1"), S("sine=duration=1")},
                         {S("-target"), S("pal-dvd")}));
    ASSERT_TRUE(RunPal(work, S("dvdauthor"), {S("-o"), S("dvd"), S("-t"), S("title.mpg")}));
    ASSERT_TRUE(RunPal(work, S("dvdauthor"), {S("-o"), S("dvd"), S("-T")}));
    const QString videoTs = work + S("/dvd/VIDEO_TS");

    Tfrm_Main &w = start(S("dvd"), [&](Tfrm_DVD &d) {
        d.chk_TS->click();
        Seam::Script::answerFileDialog(S("dlg_Browse"), {videoTs});
        runDialog(S("frm_Adding"));
        d.btn_OK->click();
    });
    EXPECT_FALSE(w.bool_ConvertDVD);
    EXPECT_EQ(w.sdk_Burner->ProjectType(), ptVideoDVD);
    // The folder is added on its own once the dialog has closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.lw_Files->topLevelItemCount() == 1; }, 10000));
    EXPECT_EQ(w.lw_Files->topLevelItem(0)->text(0), S("VIDEO_TS"));
    burn();
    EXPECT_TRUE(log().contains(S("Burn process completed successfully"))) << log().toStdString();
    EXPECT_FALSE(log().contains(S("Converting"))) << log().toStdString();
    // The project stays for the next copy.
    EXPECT_EQ(w.sdk_Burner->ProjectType(), ptVideoDVD);

    const QString read = RunTool(S(DVDREADCHECK_PATH), {image()});
    EXPECT_TRUE(read.contains(S("titlesets=1\n"))) << read.toStdString();
    EXPECT_TRUE(read.contains(S("titles=1\n"))) << read.toStdString();
    const qint64 blocks = QFileInfo(videoTs + S("/VTS_01_1.VOB")).size() / 2048;
    EXPECT_TRUE(read.contains(S("vts1_vob_blocks=%1\n").arg(blocks))) << read.toStdString();
}

} // namespace
