// How a job ends when something stops it before or after the burn: the
// empty-list question, the boot image test, Prepare failures, a failed
// session re-import, the shutdown and exit ends, and the close during a
// read-back.
#include "datacompiler/burnroad/tests/roadfixture.h"
#include "tests/support/filesizelimit.h"

#include <QLabel>
#include <QProgressBar>

using namespace roadtest;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

// Each test builds source files with makeFile, sets up the RoadWindow from window(), and queues
// scripted answers with expectMessage and runDialog before the btn_BurnClick that raises those
// dialogs. It then either checks at once that no job started, or waits with waitForEnd and reads
// the outcome from the log, the recorder's stored medium or an xorriso report of the disc.
// FaultPlan values passed to faults() make the engine fail at a chosen step, and prepareRuns
// counts how often Prepare was reached. In this first test, answering No stops everything before
// Prepare, and a second click answered Yes burns the empty session.
TEST_F(RoadTest, EmptyFolderShownAsksFirst)
{
    makeFile(QStringLiteral("a.txt"), 10);
    RoadWindow &win = window();
    // Clearing the list makes the project look empty even though a.txt exists on disk, so the
    // empty-session question comes first.
    win.lw_Files->clear();
    expectMessage(QStringLiteral("Are you sure you want to burn an empty session?"), QMessageBox::No);
    win.road->btn_BurnClick();
    EXPECT_FALSE(win.road->JobRunning());
    EXPECT_EQ(win.prepareRuns, 0);

    // The second round answers Yes and also scripts the read-disc dialog, which is only reached
    // once the question is passed.
    expectMessage(QStringLiteral("burn an empty session?"), QMessageBox::Yes);
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(log().contains(QStringLiteral("Burn process completed successfully")));
}

TEST_F(RoadTest, PrepareFailuresEndTheJobWithTheirReason)
{
    struct Case
    {
        const char *what;
        int capacitySectors;
        int failCode;
        const char *expected;
    };
    // Only the first case fails on space: failCode 0 injects nothing, and 200 sectors cannot hold
    // big.bin, which needs 2097152 / 2048 = 1024 data sectors. Code 175 maps to the ISO 9660 size
    // advice, while any other code shows its number and the engine text.
    const Case cases[] = {
        {"too small a disc", 200, 0, "Prepare process failed (There is not enough space on the disc)"},
        {"file too big for ISO 9660", -1, 175,
         "Prepare process failed (ISO file system cannot handle any file with size more than 2GB. "
         "Switch to UDF only (without ISO9660).)"},
        {"other engine error", -1, 321, "Prepare process failed (321 Injected trouble)"},
    };
    makeFile(QStringLiteral("big.bin"), 2 * 1024 * 1024);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R, c.capacitySectors)).ok());
        FaultPlan plan;
        plan.prepareFailCode = c.failCode;
        plan.prepareFailText = "Injected trouble";
        faults(plan);
        RoadWindow &win = window();
        // Two copies and a verify pass are asked for so the test can prove that a Prepare failure
        // stops the job before disc #2 and before any write.
        win.Settings.int_Copies = 2;
        win.Settings.Verify = true;
        runDialog(QStringLiteral("frm_ReadDisc"));
        win.road->btn_BurnClick();
        ASSERT_TRUE(waitForEnd());
        EXPECT_TRUE(log().contains(QString::fromLatin1(c.expected))) << log().toStdString();
        // The walk ran, and the engine's refusal is explained once.
        EXPECT_TRUE(log().contains(QStringLiteral("Checking files")));
        EXPECT_EQ(log().count(QStringLiteral("Prepare process failed")), 1) << log().toStdString();
        expectFailureShown(QStringLiteral("Prepare process failed"));
        EXPECT_FALSE(log().contains(QStringLiteral("Burn process started")));
        EXPECT_FALSE(log().contains(QStringLiteral("Disc #2")));
        // Nothing was written: no time or speed totals.
        EXPECT_FALSE(log().contains(QStringLiteral("Total time:")));
        EXPECT_FALSE(log().contains(QStringLiteral("Average write speed")));
        // The window is destroyed at the end of each round so the next case starts from a fresh
        // one.
        delete w.data();
    }
}

TEST_F(RoadTest, CancelledPrepareLeavesTheDriveAlone)
{
    makeFile(QStringLiteral("a.txt"), 10);
    RoadWindow &win = window();
    // Eject is switched on only so the test can show that the tray stays shut when Prepare is
    // cancelled.
    win.cancelPrepare = true;
    win.Settings.Eject = true;
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(log().contains(QStringLiteral("Operation cancelled by user")));
    expectFailureShown(QStringLiteral("Operation cancelled by user"));
    EXPECT_FALSE(log().contains(QStringLiteral("Total time:")));
    EXPECT_FALSE(recorder().trayOpen()) << "no eject after a cancelled Prepare";
    // The Prepare's Cancel is the job's: it ends cancelled, not failed.
    EXPECT_EQ(win.road->State(), JobMachine::State::Cancelled);
}

TEST_F(RoadTest, FailedSessionReimportStopsBeforeBurning)
{
    makeFile(QStringLiteral("a.txt"), 10);
    RoadWindow &win = window();
    // SuccessImport makes the job reload the disc's earlier session before Prepare. reimportResult
    // false makes that reload fail, so the job ends with the compatibility message and the medium
    // has no sessions.
    win.road->SuccessImport = true;
    win.reimportResult = false;
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(log().contains(QStringLiteral("Loading session")));
    EXPECT_TRUE(log().contains(QStringLiteral(
        "Prepare process failed (The file system of the disc is not compatible with current compilation.)")))
        << log().toStdString();
    EXPECT_EQ(win.prepareRuns, 0);
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->sessions.empty()) << "nothing was written";
}

TEST_F(RoadTest, ReimportedSessionGetsTheQueuedEditsReplayed)
{
    makeFile(QStringLiteral("new.txt"), 10);
    const QString earlier = tmp.filePath(QStringLiteral("earlier.txt"));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("from the first session");
    }
    RoadWindow &win = window();
    win.road->SuccessImport = true;
    // Stands in for the engine's re-import: the earlier session's files are
    // in the project again.
    win.reimport = [&] {
        for (const char *name : {"gone.txt", "keep.txt"})
            win.sdk->AddFile(earlier, QStringLiteral("\\"), QString::fromLatin1(name));
        win.sdk->CreateDir(QStringLiteral("old"), QStringLiteral("\\"));
        return true;
    };
    // Each to-do row holds a path, an operation code and a second path. As the listing checks
    // show, df removes gone.txt, rf renames keep.txt to kept.txt, and dd removes the old folder.
    auto queue = [&](const char *path, const char *op, const char *second) {
        win.lw_ToDo->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromLatin1(path), QString::fromLatin1(op), QString::fromLatin1(second)}));
    };
    queue("\\gone.txt", "df", "\\gone.txt");
    queue("\\keep.txt", "rf", "\\kept.txt");
    queue("\\old", "dd", "");
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());

    const QString listing = xorrisoOnDisc({QStringLiteral("-find"), QStringLiteral("/")});
    EXPECT_TRUE(listing.contains(QStringLiteral("'/kept.txt'"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("'/new.txt'")));
    EXPECT_FALSE(listing.contains(QStringLiteral("gone.txt")));
    // The trailing quote matches any path that ends in keep.txt, so the file must be gone under
    // its old name everywhere, not just at the root.
    EXPECT_FALSE(listing.contains(QStringLiteral("keep.txt'")));
    EXPECT_FALSE(listing.contains(QStringLiteral("'/old'")));
}

TEST_F(RoadTest, QueuedEditThatCannotBeAppliedEndsTheJob)
{
    makeFile(QStringLiteral("new.txt"), 10);
    RoadWindow &win = window();
    win.road->SuccessImport = true;
    win.reimportResult = true;
    // The earlier session holds no such file.
    win.lw_ToDo->addTopLevelItem(new QTreeWidgetItem(
        {QStringLiteral("\\Papers\\second.txt"), QStringLiteral("df"), QStringLiteral("second.txt")}));
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    // Only the prefix is checked, because the reason text comes from the failed edit.
    EXPECT_TRUE(log().contains(QStringLiteral("Prepare process failed ("))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("completed successfully"))) << log().toStdString();
    EXPECT_EQ(win.prepareRuns, 0);
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->sessions.empty()) << "nothing was written";
}

TEST_F(RoadTest, MissingBootImageIsReported)
{
    makeFile(QStringLiteral("a.txt"), 10);
    RoadWindow &win = window();
    win.CompilationType = QStringLiteral("BOOT");
    // Blanks only, a file that is not there, a folder.
    for (const QString &image : {QStringLiteral("  "), tmp.filePath(QStringLiteral("none.img")), src()}) {
        SCOPED_TRACE(image.toStdString());
        win.Settings.BootImage = image;
        runDialog(QStringLiteral("frm_ReadDisc"));
        expectMessage(QStringLiteral("Please specify boot image file in Options > Boot."), QMessageBox::Ok);
        win.road->btn_BurnClick();
        EXPECT_FALSE(win.road->JobRunning());
        // The project panel staying visible shows that the click never moved on to the burn view.
        EXPECT_TRUE(win.pnl_Project->isVisible());
        ASSERT_FALSE(Seam::Script::messages().empty());
        EXPECT_EQ(Seam::Script::messages().back().icon, QMessageBox::Warning);
    }
    EXPECT_EQ(win.prepareRuns, 0);
}

TEST_F(RoadTest, BootCompilationIsBurnedBootable)
{
    makeFile(QStringLiteral("a.txt"), 10);
    const QString image = tmp.filePath(QStringLiteral("floppy.img"));
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The image is 80 × 2 × 18 × 512 = 1474560 zero bytes, the size of a 1.44 MB floppy.
        f.write(QByteArray(1474560, '\0'));
    }
    RoadWindow &win = window();
    win.CompilationType = QStringLiteral("BOOT");
    win.Settings.BootImage = image;
    win.cb_FS->setCurrentIndex(0); // hidden in boot compilations; the header still follows it
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(log().contains(QStringLiteral("Burn process completed successfully"))) << log().toStdString();
    // The El Torito report of the burned disc is the proof that the boot image went into the boot
    // catalog.
    const QString report = xorrisoOnDisc({QStringLiteral("-report_el_torito"), QStringLiteral("plain")});
    EXPECT_TRUE(report.contains(QStringLiteral("El Torito boot img"))) << report.toStdString();
}

TEST_F(RoadTest, ShutdownAfterTheLastCopyWritesTheLogAndCloses)
{
    makeFile(QStringLiteral("a.txt"), 10);
    RoadWindow &win = window();
    // Log saving is off, yet log.txt must still hold the result, so the shutdown end writes the
    // log on its own.
    win.Settings.bool_SaveLog = false;
    win.chk_ShutDown->setChecked(true);
    Seam::Script::setShutdownAccepted(true);
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    // Waiting ends when the window is gone or hidden, within 60 seconds, and exactly one shutdown
    // must have been asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull() || !w->isVisible(); }, 60000));
    EXPECT_EQ(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).size(), 1u);
    EXPECT_TRUE(readFile(AppFolders::settingsFolder() + QStringLiteral("log.txt"))
                    .contains(QStringLiteral("Burn process completed successfully")));
}

TEST_F(RoadTest, ALogThatCannotBeSavedSaysSoAndKeepsTheOldFile)
{
    const QString path = AppFolders::settingsFolder() + QStringLiteral("log.txt");
    ASSERT_TRUE(AppFolders::ensureSettingsFolder());
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous job\n");
    }
    RoadWindow &win = window();
    win.mem_MainLog->setPlainText(QString(4000, QLatin1Char('x')));
    {
        // Inside this scope, files may grow to 1000 bytes at most, so writing 4000 characters
        // fails with "File too large". The earlier contents of log.txt must survive that failed
        // write.
        FileSizeLimit full(1000);
        win.road->SaveLogFile();
    }
    EXPECT_EQ(readFile(path), QStringLiteral("the previous job\n"));
    EXPECT_TRUE(log().contains(QStringLiteral("The log could not be saved to ") + path + QStringLiteral(": File too large")))
        << log().toStdString();
}

TEST_F(RoadTest, ExitFlagClosesAfterTheLastCopyEvenWhenItFailed)
{
    makeFile(QStringLiteral("a.txt"), 3 * 1024 * 1024);
    FaultPlan plan;
    // The burn fails at 30%. The 3 MiB file gives the write enough progress to reach that point.
    plan.burnFailPercent = 30;
    plan.burnFailText = "Write error";
    faults(plan);
    RoadWindow &win = window();
    // The -X exit flag closes the window even though the only copy failed, and it must not ask for
    // a shutdown.
    win.ParamExit = QStringLiteral("-X");
    win.Settings.bool_SaveLog = false;
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull() || !w->isVisible(); }, 60000));
    EXPECT_TRUE(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).empty());
    EXPECT_TRUE(readFile(AppFolders::settingsFolder() + QStringLiteral("log.txt"))
                    .contains(QStringLiteral("Burn process failed (Write error)")));
}

TEST_F(RoadTest, ClosingDuringTheReadBackStopsIt)
{
    // The 64 MiB file keeps the read-back running long enough for the timer to see the Verifying
    // state.
    makeFile(QStringLiteral("huge.bin"), 64 * 1024 * 1024);
    RoadWindow &win = window();
    win.Settings.Verify = true;
    win.Totals.int_TotalFiles = 1;
    // The user closes the window while the read-back runs.
    bool refused = false;
    QTimer watch;
    // A zero-interval timer checks the state on every pass of the event loop. It tries the close
    // once, and a false return from close() means the window refused to shut.
    QObject::connect(&watch, &QTimer::timeout, &win, [&] {
        if (!refused && win.road->State() == JobMachine::State::Verifying)
            refused = !win.close();
    });
    watch.start(0);
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(refused);
    // The window stays open because the close was refused; it cancelled the read-back instead, so
    // no successful verify is logged.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(log().contains(QStringLiteral("Operation cancelled by user")));
    EXPECT_FALSE(log().contains(QStringLiteral("Verify process completed successfully")));
}
