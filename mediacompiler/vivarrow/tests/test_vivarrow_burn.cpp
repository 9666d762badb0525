// The media disc program's burn road through its real window against a
// virtual recorder: an MP3 disc read back by isoinfo and 7-Zip, an AVCHD
// tree read back by libudfread and udfinfo in the disc's order, the checks
// before the burn, and the close during a cancelled burn.
#include <QCloseEvent>
#include <QComboBox>
#include <QWindow>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include "engine/devices/faultplan.h"
#include "common/jobroad/tests/cancelonlog.h"
#include "mediacompiler/vivarrow/tests/vivarrowfixture.h"

using namespace corvanth::engine;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

namespace {

// The byte offset of `needle` in the file, -1 when it is not there.
qint64 offsetIn(const QString &path, const QByteArray &needle)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().indexOf(needle);
}

} // namespace

TEST_F(VivarrowTest, Mp3DiscIsIsoLevel1WithJolietNames)
{
    insert(MediumState::blank(mtcCD_R));
    makeFile(QStringLiteral("Best of/01 - A Very Long Song Title.mp3"), 300000, 'a');
    makeFile(QStringLiteral("Best of/02 - Second.mp3"), 200000, 'b');
    makeFile(QStringLiteral("cover.jpg"), 5000, 'c');
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nVerify=1\n");
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    add({source.filePath(QStringLiteral("Best of")), source.filePath(QStringLiteral("cover.jpg"))});
    w.txt_DiscName->setText(QStringLiteral("MUSIC"));
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
    const uint64_t opened = corvanth::engine::DriveUse::drivesOpened();
    burn();
    // The job took the drive and gave it back when it ended.
    EXPECT_GT(corvanth::engine::DriveUse::drivesOpened(), opened);
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);

    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Burn process completed successfully"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Verify process completed successfully (3 files checked)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Disc #1 of 1")));
    // The footer counts the time even of a job shorter than the first tick.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\nTotal time: \\d\\d:\\d\\d:\\d\\d\n")))) << text.toStdString();
    // The header names the medium and the speed, no file system.
    EXPECT_TRUE(text.contains(QStringLiteral("\nCD-R, "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Joliet")));

    const QString plain = RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-i"), image(), QStringLiteral("-f")});
    const QString joliet =
        RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-i"), image(), QStringLiteral("-J"), QStringLiteral("-f")});
    const QString volume = RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-i"), image(), QStringLiteral("-d")});
    EXPECT_TRUE(volume.contains(QStringLiteral("Volume id: MUSIC"))) << volume.toStdString();
    EXPECT_TRUE(volume.contains(QStringLiteral("Joliet"))) << volume.toStdString();
    // Level 1: every ISO 9660 name is 8.3 in upper case.
    const QStringList names = plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(names.size(), 4) << plain.toStdString();
    for (const QString &path : names) {
        const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char(';'), 0, 0);
        EXPECT_LE(name.section(QLatin1Char('.'), 0, 0).size(), 8) << path.toStdString();
        EXPECT_LE(name.section(QLatin1Char('.'), 1).size(), 3) << path.toStdString();
        EXPECT_EQ(name, name.toUpper()) << path.toStdString();
    }
    EXPECT_TRUE(joliet.contains(QStringLiteral("/Best of/01 - A Very Long Song Title.mp3"))) << joliet.toStdString();
    EXPECT_TRUE(joliet.contains(QStringLiteral("/Best of/02 - Second.mp3")));
    EXPECT_TRUE(joliet.contains(QStringLiteral("/cover.jpg")));

    // 7-Zip reads the Joliet tree and every file's size.
    const QString listing = RunTool(QStringLiteral("7z"), {QStringLiteral("l"), image()});
    EXPECT_TRUE(listing.contains(QStringLiteral("Type = Iso"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("01 - A Very Long Song Title.mp3")));
    EXPECT_TRUE(listing.contains(QStringLiteral("300000")));
    QTemporaryDir out;
    RunTool(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + out.path(), image()});
    QFile extracted(out.filePath(QStringLiteral("Best of/02 - Second.mp3")));
    QFile original(source.filePath(QStringLiteral("Best of/02 - Second.mp3")));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), original.readAll());
}

TEST_F(VivarrowTest, NamesThatDifferOnlyInCaseReachTheDiscFromASavedList)
{
    insert(MediumState::blank(mtcCD_R));
    TestFiles::writeFile(source.filePath(QStringLiteral("Album/same name.mp3")), "abcd");
    TestFiles::writeFile(source.filePath(QStringLiteral("Album/Same Name.MP3")), "ABCDEFGHIJK");
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    add({source.filePath(QStringLiteral("Album"))});
    const QString list = source.filePath(QStringLiteral("album.cvfl"));
    Seam::Script::answerFileDialog(QStringLiteral("dlg_SaveFileList"), {list});
    ASSERT_TRUE(w.SaveCompilationList());
    // The list saved, then loaded in place of the compilation, is burned.
    ASSERT_TRUE(w.LoadCompilationList(list));
    EXPECT_EQ(w.Totals.int_TotalFiles, 2);
    burn();
    EXPECT_TRUE(log().contains(QStringLiteral("Burn process completed successfully"))) << log().toStdString();

    const auto isoinfo = [&](const QStringList &args) {
        return RunTool(QStringLiteral("isoinfo"), QStringList{QStringLiteral("-i"), image()} + args);
    };
    const QString joliet = isoinfo({QStringLiteral("-J"), QStringLiteral("-f")});
    EXPECT_TRUE(joliet.contains(QStringLiteral("/Album/same name.mp3\n"))) << joliet.toStdString();
    EXPECT_TRUE(joliet.contains(QStringLiteral("/Album/Same Name.MP3\n"))) << joliet.toStdString();
    EXPECT_EQ(isoinfo({QStringLiteral("-J"), QStringLiteral("-x"), QStringLiteral("/Album/same name.mp3")}),
              QStringLiteral("abcd"));
    EXPECT_EQ(isoinfo({QStringLiteral("-J"), QStringLiteral("-x"), QStringLiteral("/Album/Same Name.MP3")}),
              QStringLiteral("ABCDEFGHIJK"));
    // Level 1 names: the pair under two 8.3 names, each with its bytes.
    const QStringList plain = isoinfo({QStringLiteral("-f")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList contents;
    for (const QString &path : plain)
        if (path.startsWith(QStringLiteral("/ALBUM/")))
            contents << isoinfo({QStringLiteral("-x"), path});
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("ABCDEFGHIJK"), QStringLiteral("abcd")})) << plain.join(u' ').toStdString();
}

TEST_F(VivarrowTest, AvchdTreeIsUdf250WithTheNavigationFirst)
{
    insert(MediumState::blank(mtcDVD_R));
    // Every file opens with a mark of its own, found again in the image.
    const char *files[] = {"BDMV/STREAM/00000.MTS", "BDMV/BACKUP/INDEX.BDM",  "BDMV/INDEX.BDM",
                           "BDMV/MOVIEOBJ.BDM",     "BDMV/PLAYLIST/00000.MPL", "BDMV/CLIPINF/00000.CPI",
                           "CERTIFICATE/ID.BDM"};
    for (const char *name : files) {
        const QString path = makeFile(QString::fromLatin1(name), 40000);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray("MARK:") + name);
    }
    // The disc is read back after the burn too.
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nVerify=1\n");
    Tfrm_Main &w = start(QStringLiteral("avchd"));
    add({source.filePath(QStringLiteral("CERTIFICATE")), source.filePath(QStringLiteral("BDMV"))});
    w.txt_DiscName->setText(QStringLiteral("HOLIDAY"));
    burn();
    EXPECT_TRUE(log().contains(QStringLiteral("Burn process completed successfully"))) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("Verify process completed successfully (7 files checked)")))
        << log().toStdString();

    const QString info = RunTool(QStringLiteral("udfinfo"), {image()});
    EXPECT_TRUE(info.contains(QStringLiteral("udfrev=2.50"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("label=HOLIDAY"))) << info.toStdString();

    QTemporaryDir out;
    const QString dump = RunTool(QStringLiteral(UDFREADDUMP_PATH), {image(), out.path()});
    for (const char *name : files) {
        SCOPED_TRACE(name);
        QFile read(out.filePath(QString::fromLatin1(name)));
        QFile written(source.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(read.open(QIODevice::ReadOnly)) << dump.toStdString();
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), written.readAll());
    }

    // On the disc the navigation comes before the stream, and the backup
    // copies come last.
    const auto at = [&](const char *name) { return offsetIn(image(), QByteArray("MARK:") + name); };
    for (const char *navigation :
         {"BDMV/INDEX.BDM", "BDMV/MOVIEOBJ.BDM", "BDMV/PLAYLIST/00000.MPL", "BDMV/CLIPINF/00000.CPI"}) {
        SCOPED_TRACE(navigation);
        ASSERT_GE(at(navigation), 0);
        EXPECT_LT(at(navigation), at("BDMV/STREAM/00000.MTS"));
    }
    EXPECT_GT(at("BDMV/BACKUP/INDEX.BDM"), at("BDMV/STREAM/00000.MTS"));
    EXPECT_GT(at("BDMV/BACKUP/INDEX.BDM"), at("CERTIFICATE/ID.BDM"));
}

TEST_F(VivarrowTest, EmptyCompilationIsRefused)
{
    insert(MediumState::blank(mtcDVD_R));
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    expectMessage(QStringLiteral("Please add at least one file to the list."), QMessageBox::Ok);
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    EXPECT_FALSE(w.BurnRoad->JobRunning());
    EXPECT_TRUE(w.pnl_Project->isVisible());
    // The log keeps the reason, for a log file saved after it.
    EXPECT_TRUE(w.mem_MainLog->toPlainText().endsWith(QStringLiteral("Please add at least one file to the list.")));
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->sessions.empty());
}

TEST_F(VivarrowTest, UsedDiscsAreRefusedOrOfferedForErasing)
{
    makeFile(QStringLiteral("a.mp3"), 1000);
    MediumState used = MediumState::blank(mtcDVD_R);
    used.addSession(800, false, false);
    insert(used);
    Tfrm_Main &w = start(QStringLiteral("avchd"));
    add({source.filePath(QStringLiteral("a.mp3"))});

    // A written DVD-R, though it has room, is not writable for a disc that
    // is written whole; the dialog names the disc the compilation needs.
    QString message, media;
    CancelNextInsertDialog(message, media);
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    EXPECT_EQ(message, QStringLiteral("The disc is not writable."));
    EXPECT_TRUE(media.endsWith(QString::fromUtf8("Disc required for the compilation: DVD\u00b1R/RW"))) << media.toStdString();
    EXPECT_FALSE(w.BurnRoad->JobRunning());
}

TEST_F(VivarrowTest, UsedRewritableDiscIsErasedFirst)
{
    makeFile(QStringLiteral("a.mp3"), 1000);
    MediumState used = MediumState::blank(mtcCD_RW);
    used.addSession(800, true, false);
    insert(used);
    start(QStringLiteral("mp3"));
    add({source.filePath(QStringLiteral("a.mp3"))});
    expectMessage(QStringLiteral("The rewritable disc you inserted is not empty."), QMessageBox::Ok);
    runDialog(QStringLiteral("frm_Erase"));
    burn();
    EXPECT_TRUE(log().contains(QStringLiteral("Burn process completed successfully"))) << log().toStdString();
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_EQ(medium->sessions.size(), 1u) << "the old session was erased";
}

TEST_F(VivarrowTest, ClosingWhileACancelledBurnEndsWaitsForIt)
{
    Tfrm_Main &w = startSlowBurn();
    ASSERT_FALSE(HasFailure());

    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
    EXPECT_FALSE(w.close());
    // While the abort runs, closing is refused without asking again.
    EXPECT_FALSE(w.close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 30000));
    EXPECT_EQ(log().count(QStringLiteral("Operation cancelled by user")), 1) << log().toStdString();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(closedAndFreed());
}

// A cancel confirmed in the copy's header, before the project is built,
// ends the job there: nothing is written and the copy ends once.
TEST_F(VivarrowTest, ACancelBeforeTheProjectIsBuiltWritesNothing)
{
    insert(MediumState::blank(mtcDVD_R));
    makeFile(QStringLiteral("a.mp3"), 4096);
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    add({source.filePath(QStringLiteral("a.mp3"))});
    auto *cancel = new CancelOnLog(w, QStringLiteral("Applying settings"));
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 30000));
    EXPECT_TRUE(cancel->pressed);
    EXPECT_EQ(log().count(QStringLiteral("Operation cancelled by user")), 1) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Burn process"))) << log().toStdString();
    w.sdk_Burner->GetMediumInformation(0);
    EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk);
}

// After a cancelled burn the close asked for meanwhile asks to save the
// compilation; a second close while that question is open waits for its
// answer instead of ending the program unsaved.
TEST_F(VivarrowTest, ASecondCloseWhileTheSaveQuestionIsOpenWaitsForTheAnswer)
{
    Tfrm_Main &w = startSlowBurn(true);
    ASSERT_FALSE(HasFailure());

    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
    int secondCloses = 0;
    Seam::Script::expectMessageAfter(QStringLiteral("Do you want to save your compilation?"), QMessageBox::No, [&] {
        ++secondCloses;
        // The close box again: the window system's window asks first.
        QCloseEvent box;
        QCoreApplication::sendEvent(w.windowHandle(), &box);
        EXPECT_FALSE(box.isAccepted());
        EXPECT_FALSE(closedAndFreed());
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_FALSE(w.close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 30000));
    EXPECT_EQ(secondCloses, 1);
}
