// The data disc program's whole burn job through its real window: the
// command line's burn-and-exit road, the Burn button, the close during a
// job, against a virtual recorder, with the written disc read back by
// xorriso.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "common/drives/tests/drivedialogscript.h"
#include "common/drives/tworkerthread.h"
#include "common/jobroad/tests/questionleftopen.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/document/compilationdocument.h"
#include "datacompiler/ledgerine/tests/ledgerinedisctest.h"
#include "datacompiler/ledgerine/commandline.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/driveuse.h"
#include "engine/devices/faultplan.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"
#include "platform/uiseamscript.h"
#include "tests/support/testfiles.h"

using namespace corvanth::engine;
using Seam::Script::answerFileDialog;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

namespace {

// Fixture for whole burn jobs: each test starts with a blank medium in the virtual recorder and
// settings written before the program starts, then scripts, in the order they will open, every
// dialog and message its run will show before the window or the program is started.
class LedgerineBurn : public LedgerineDiscTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; on a fatal failure there it returns at once, so the recorder
        // and the settings are never touched.
        LedgerineDiscTest::SetUp();
        if (HasFatalFailure())
            return;
        // ASSERT inside SetUp ends the set-up on failure, so no test runs without its medium.
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok()); // DVD-R
        // Sleep off: a test never asks the desktop to stay awake.
        writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nAutoISO=0\nISOFileSystem=1\n"
                      "FileLength=2\n");
    }

    // Writes size bytes of 'z' under the source folder at the given relative path, which may name
    // subfolders, as "Docs/sub/deep.bin" does.
    void makeFile(const QString &relative, qint64 size)
    {
        TestFiles::makeFile(source.filePath(relative), size, 'z');
    }

    // A 24 MiB compilation burning at 3 MB/s, a few percent written: a job
    // caught in the middle of its write.
    Tfrm_Main &startSlowBurn()
    {
        // 24 MiB at the plan's 3000 KB/s is about eight seconds of writing, long enough for the
        // caller to act while the job is still in its write.
        makeFile(QStringLiteral("big.bin"), 24 * 1024 * 1024);
        // Only the write rate is set; the plan's other faults keep their defaults, so this burn
        // does not fail by itself.
        FaultPlan plan;
        plan.writeRateKBps = 3000;
        // EXPECT, not ASSERT: ASSERT macros need a void function and this one returns a reference,
        // so each caller checks HasFailure() right after.
        EXPECT_TRUE(recorder().setFaults(plan).ok());
        // Start-up opens these three dialogs in this order: the initialisation, the disc read and
        // the adding of the folder's files.
        for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding"})
            runDialog(QString::fromLatin1(dialog));
        // Only the mode and the folder are given, with no drive letter or burn flag, so the job
        // starts from the test's click below.
        Tfrm_Main &w = start({QStringLiteral("iso"), source.path() + QStringLiteral("/*")});
        // The single big.bin in the compilation means the adding has ended; the wait is bounded at
        // 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Totals.int_TotalFiles == 1; }, 30000));
        // The Burn click opens a fresh disc read and then the prepare dialog, so both are scripted
        // before the click.
        runDialog(QStringLiteral("frm_ReadDisc"));
        runDialog(QStringLiteral("frm_Prepare"));
        QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
        // Three percent written puts the job past its start and inside the write, the state the
        // callers' tests expect to find.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Job.sng_Percent >= 3; }, 30000));
        return w;
    }

    // The recorder's data file is opened by xorriso as a "stdio:" drive and every regular file
    // from the root is listed, each path quoted as in '/top.txt'; the output also holds the volume
    // header, read by the first test for its volume id.
    QString xorrisoFiles() const
    {
        const QString medium = QStringLiteral("stdio:") + QString::fromStdString(recorder().dataPath());
        return RunTool(QStringLiteral("xorriso"), {QStringLiteral("-indev"), medium, QStringLiteral("-find"),
                                                   QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    }

    // Returns an empty string when log.txt cannot be opened, so a missing log makes the contains()
    // checks fail instead of the test crashing.
    static QString logFile()
    {
        QFile f(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

};

} // namespace

// The command-line road: three files in nested folders, one name with a space, burned with no user
// present; the exit status, the log file and the disc read back by xorriso are checked.
TEST_F(LedgerineBurn, CommandLineBurnsAFolderUnattendedAndExits)
{
    makeFile(QStringLiteral("Docs/report one.txt"), 7000);
    makeFile(QStringLiteral("Docs/sub/deep.bin"), 70000);
    makeFile(QStringLiteral("top.txt"), 10);
    // Five dialogs: start-up's initialisation and disc read, the adding, then the burn's own disc
    // read and its prepare.
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    // The program as main() runs it: the exit status tells the script.
    EXPECT_EQ(RunLedgerine({QStringLiteral("data"), source.path() + QStringLiteral("/*"), QStringLiteral("E"),
                            QStringLiteral("-b"), QStringLiteral("NIGHTLY"), QStringLiteral("-x")}),
              0);

    // The log is read from the settings folder after the program ended, so it reports a run
    // already finished.
    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Disc #1 of 1"))) << log.toStdString();
    // In "data" mode the log names UDF beside ISO Level 3 and Joliet; the "iso" run of the
    // Burn-button test below names only ISO Level 3 and Joliet.
    EXPECT_TRUE(log.contains(QStringLiteral("ISO Level 3 + Joliet + UDF"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully")));
    // xorriso's listing must show both the name with a space and the file two levels deep, and the
    // volume id given after the flag.
    const QString files = xorrisoFiles();
    EXPECT_TRUE(files.contains(QStringLiteral("'/Docs/report one.txt'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/Docs/sub/deep.bin'")));
    EXPECT_TRUE(files.contains(QStringLiteral("'/top.txt'")));
    EXPECT_TRUE(files.contains(QStringLiteral("Volume id    : 'NIGHTLY'"))) << files.toStdString();
}

// Two names differing only in case live side by side in a Linux folder; the test proves the disc
// keeps both under every file system, each with its own bytes.
TEST_F(LedgerineBurn, NamesThatDifferOnlyInCaseAreBothBurned)
{
    // A Linux folder holds both; every file system of the disc keeps both,
    // Joliet and UDF under their own names, ISO 9660 under unique ones.
    TestFiles::writeFile(source.filePath(QStringLiteral("F/same name.mp3")), "abcd");
    // The two files differ in length, 4 bytes against 11, so any extraction shows which file's
    // bytes sit under which name.
    TestFiles::writeFile(source.filePath(QStringLiteral("F/Same Name.MP3")), "ABCDEFGHIJK");
    TestFiles::writeFile(source.filePath(QStringLiteral("F/other.txt")), "o");
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    EXPECT_EQ(RunLedgerine({QStringLiteral("data"), source.filePath(QStringLiteral("F")), QStringLiteral("E"),
                            QStringLiteral("-B"), QStringLiteral("X"), QStringLiteral("-X")}),
              0);
    const QString log = logFile();
    // "3 files" in the log means neither of the pair was merged into the other at compile time.
    EXPECT_TRUE(log.contains(QStringLiteral("3 files"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();

    const QString disc = QString::fromStdString(recorder().dataPath());
    // Wraps isoinfo with "-i" and the disc image, so each call passes only its own options.
    const auto isoinfo = [&](const QStringList &args) {
        return RunTool(QStringLiteral("isoinfo"), QStringList{QStringLiteral("-i"), disc} + args);
    };
    // Joliet: both names, each with its own bytes.
    const QString joliet = isoinfo({QStringLiteral("-J"), QStringLiteral("-f")});
    // Joliet keeps the names as written, so both spellings appear as full paths.
    EXPECT_TRUE(joliet.contains(QStringLiteral("/F/same name.mp3\n"))) << joliet.toStdString();
    EXPECT_TRUE(joliet.contains(QStringLiteral("/F/Same Name.MP3\n"))) << joliet.toStdString();
    // "-x" writes the named file's bytes to standard output: "abcd" for the lower-case name,
    // "ABCDEFGHIJK" for the other.
    EXPECT_EQ(isoinfo({QStringLiteral("-J"), QStringLiteral("-x"), QStringLiteral("/F/same name.mp3")}),
              QStringLiteral("abcd"));
    EXPECT_EQ(isoinfo({QStringLiteral("-J"), QStringLiteral("-x"), QStringLiteral("/F/Same Name.MP3")}),
              QStringLiteral("ABCDEFGHIJK"));
    // ISO 9660: three records in F, the pair under two names.
    const QString plain = isoinfo({QStringLiteral("-l")});
    // The ISO 9660 listing holds "SAME_NAME" twice: both records of the pair are there, under
    // names told apart by more than case.
    EXPECT_EQ(plain.count(QStringLiteral("SAME_NAME")), 2) << plain.toStdString();
    // Holds both extractions below, the xorriso one under "iso" and the 7z one under "udf".
    QTemporaryDir out;
    // The names given to the pair by the ISO 9660 tree are not fixed by the test, so only the
    // extracted contents are compared.
    RunTool(QStringLiteral("xorriso"), {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"),
                                        QStringLiteral("stdio:") + disc, QStringLiteral("-extract"),
                                        QStringLiteral("/F"), out.filePath(QStringLiteral("iso"))});
    // Each extracted file's bytes are read as text, whatever its name.
    QStringList contents;
    for (const QFileInfo &file : QDir(out.filePath(QStringLiteral("iso"))).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        contents << QString::fromLatin1(f.readAll());
    }
    // Sorted, "ABCDEFGHIJK" comes before "abcd" since 'A' (65) precedes 'a' (97), and "o" comes
    // last: three files, each with its own bytes.
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("ABCDEFGHIJK"), QStringLiteral("abcd"), QStringLiteral("o")}));
    // UDF: both names, each with its own bytes.
    RunTool(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-tudf"), QStringLiteral("-y"),
                                   QStringLiteral("-o") + out.filePath(QStringLiteral("udf")), disc});
    // A file missing from the UDF extraction reads as "<missing>", so a failed check prints that
    // instead of an empty value.
    const auto udfFile = [&](const char *name) {
        QFile f(out.filePath(QStringLiteral("udf/F/")) + QString::fromUtf8(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(udfFile("same name.mp3"), "abcd");
    EXPECT_EQ(udfFile("Same Name.MP3"), "ABCDEFGHIJK");
    // udfinfo's summary of the disc must report numfiles=3.
    EXPECT_TRUE(RunTool(QStringLiteral("udfinfo"), {disc}).contains(QStringLiteral("numfiles=3")));
}

// Five ways to start an unattended run with nothing usable; each is refused with exit status 1, a
// critical message naming the cause, a reason in the log and no session on the medium.
TEST_F(LedgerineBurn, UnattendedRunWithNothingToBurnIsRefused)
{
    // A compilation list cut off inside its XML, so loading it fails.
    const QString broken = source.filePath(QStringLiteral("broken.cvfl"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<compilation name=\"x\"><dir name=");
    }
    // This path is never created.
    const QString missing = source.filePath(QStringLiteral("gone"));
    // One refusal case: its description, the path and drive given on the command line, and the
    // dialogs and messages the run is scripted to show.
    struct Case
    {
        const char *what;
        QString path;
        QString drive;
        QStringList dialogs;  // run before the refusal
        QStringList messages; // shown, the refusal last
    };
    // The refusal's text ahead of the path; the log line adds a space and the path.
    const QString nothing = QStringLiteral("There is nothing to burn from:");
    // Only the missing path reaches frm_Adding; the "*" folder and both lists are refused before
    // adding, and the drive letter Q is refused by drive, not by path.
    const Case cases[] = {
        {"a path that does not exist", missing, QStringLiteral("E"), {QStringLiteral("frm_Adding")}, {nothing}},
        {"a folder of \"*\" that does not exist", missing + QStringLiteral("/*"), QStringLiteral("E"), {}, {nothing}},
        {"a list that does not load", broken, QStringLiteral("E"), {},
         {QStringLiteral("could not be loaded"), nothing}},
        {"a list that is not there", source.filePath(QStringLiteral("none.cvfl")), QStringLiteral("E"), {}, {nothing}},
        {"a drive letter no drive has", source.path(), QStringLiteral("Q"), {},
         {QStringLiteral("There is no drive with this letter: Q")}},
    };
    // Each case is a full run of its own: dialogs scripted, the log removed, the program run, and
    // the script checked and cleared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every run starts with the initialisation and the disc read, whatever its later refusal.
        runDialog(QStringLiteral("frm_Init"));
        runDialog(QStringLiteral("frm_ReadDisc"));
        for (const QString &dialog : c.dialogs)
            runDialog(dialog);
        // Scripted in order and each answered Ok; the last one is the refusal.
        for (const QString &message : c.messages)
            expectMessage(message, QMessageBox::Ok);
        // Removed so the log check reads only this run's lines.
        QFile::remove(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
        // An empty label argument; exit status 1. For the missing path the log must hold "There is
        // nothing to burn from: " and the path; for the Q case, "There is no drive with this
        // letter: Q" with no path after it.
        EXPECT_EQ(RunLedgerine({QStringLiteral("data"), c.path, c.drive, QStringLiteral("-B"), QString(),
                                QStringLiteral("-X")}),
                  1);
        // The log file holds the refusal's reason, on one line.
        EXPECT_TRUE(logFile().contains(c.messages.last() + (c.drive == QStringLiteral("Q") ? QString() : QLatin1Char(' ') + c.path)))
            << logFile().toStdString();
        // ASSERT stops the case before back() is read on an empty message list.
        ASSERT_FALSE(Seam::Script::messages().empty());
        EXPECT_EQ(Seam::Script::messages().back().icon, QMessageBox::Critical);
        // The refusal names what it could not use.
        EXPECT_TRUE(Seam::Script::messages().back().text.contains(c.drive == QStringLiteral("Q") ? c.drive : c.path))
            << Seam::Script::messages().back().text.toStdString();
        // storedMedium() reads the medium as the recorder kept it; no sessions means the refusal
        // came before any writing.
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        EXPECT_TRUE(medium->sessions.empty()) << "nothing was burned";
        // Checked and cleared inside the case's SCOPED_TRACE, so a failure here names its case and
        // nothing scripted spills into the next.
        Seam::Script::verifyDone();
        Seam::Script::reset();
    }
}

// A burn failing at 40 percent of its write makes the unattended run exit with status 1.
TEST_F(LedgerineBurn, FailedUnattendedBurnExitsWithFailure)
{
    makeFile(QStringLiteral("big.bin"), 4 * 1024 * 1024);
    FaultPlan plan;
    plan.burnFailPercent = 40;
    // This text reappears in the log inside the parentheses of "Burn process failed (...)".
    plan.burnFailText = "Write error";
    ASSERT_TRUE(recorder().setFaults(plan).ok());
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    EXPECT_EQ(RunLedgerine({QStringLiteral("data"), source.path() + QStringLiteral("/*"), QStringLiteral("E"),
                            QStringLiteral("-B"), QString(), QStringLiteral("-X")}),
              1);
    // The failure reaches the log file, the only report an unattended run leaves.
    EXPECT_TRUE(logFile().contains(QStringLiteral("Burn process failed (Write error)")));
}

// "*" alone expands against the current folder, and each node keeps its file's whole path, not one
// relative to that folder.
TEST_F(LedgerineBurn, LoneStarCompilesTheCurrentFolderByWholePaths)
{
    makeFile(QStringLiteral("here.txt"), 100);
    makeFile(QStringLiteral("Sub/there.txt"), 200);
    const QString before = QDir::currentPath();
    // The current folder is set to the source folder for the start and restored once the adding
    // has ended.
    ASSERT_TRUE(QDir::setCurrent(source.path()));
    runDialog(QStringLiteral("frm_Init"));
    runDialog(QStringLiteral("frm_ReadDisc"));
    runDialog(QStringLiteral("frm_Adding"));
    Tfrm_Main &w = start({QStringLiteral("data"), QStringLiteral("*")});
    // The start timer stopped and two files counted, here.txt and Sub/there.txt, mean the command
    // line's adding is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.tmr_Start->isActive() && w.Totals.int_TotalFiles == 2; }, 30000));
    QDir::setCurrent(before);
    // The root's here.txt node must carry the absolute path of the source file as its "source"
    // attribute.
    const ItemNode file = CompilationDocument::getNode(QStringLiteral("here.txt"), w.RootElement);
    EXPECT_EQ(CompilationDocument::attribute(file, "source"), source.filePath(QStringLiteral("here.txt")));
    // The subfolder is added as a folder node of the root.
    EXPECT_TRUE(CompilationDocument::getNode(QStringLiteral("Sub"), w.RootElement));
}

// A folder named from the start folder is kept by its whole path: the file
// list saved from it loads from any folder.
TEST_F(LedgerineBurn, RelativePathIsSavedInTheFileListAsAWholePath)
{
    // The folder is named below as "data/photos", relative to the source folder made current.
    makeFile(QStringLiteral("data/photos/a.jpg"), 100);
    const QString photo = source.filePath(QStringLiteral("data/photos/a.jpg"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(source.path()));
    runDialog(QStringLiteral("frm_Init"));
    runDialog(QStringLiteral("frm_ReadDisc"));
    runDialog(QStringLiteral("frm_Adding"));
    // A relative folder on the command line; the saved list must show it resolved against the
    // start folder.
    Tfrm_Main &w = start({QStringLiteral("data"), QStringLiteral("data/photos")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.tmr_Start->isActive() && w.Totals.int_TotalFiles == 1; }, 30000));
    QDir::setCurrent(before);
    const QString list = source.filePath(QStringLiteral("photos.cvfl"));
    // The save dialog is scripted to return this path, so the menu handler below writes the list
    // there.
    answerFileDialog(QStringLiteral("dlg_SaveFileList"), {list});
    // Called directly, not through the menu, since only the written file matters here.
    w.SaveFileList1Click();
    QFile saved(list);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The photo's absolute path appears in quotes, and no quoted value starts with "data/photos",
    // so the list loads the same from any folder.
    EXPECT_TRUE(text.contains(QStringLiteral("\"") + photo + QStringLiteral("\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\"data/photos"))) << text.toStdString();
}

// The Burn button's whole road: burn, verify, eject, the finished view, then Advance back to the
// compilation.
TEST_F(LedgerineBurn, BurnButtonBurnsVerifiesAndReturnsToTheCompilation)
{
    makeFile(QStringLiteral("a.txt"), 5000);
    makeFile(QStringLiteral("b/c.txt"), 9000);
    // Eject=1 and Verify=1, unlike the fixture's settings: the tray is checked open and the log
    // checked for the verify below.
    writeSettings("[Corvanth]\nSleep=0\nEject=1\nSaveLog=1\nConfirm=0\nVerify=1\nAutoISO=0\nISOFileSystem=1\n"
                  "FileLength=2\n");
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding"})
        runDialog(QString::fromLatin1(dialog));
    Tfrm_Main &w = start({QStringLiteral("iso"), source.path() + QStringLiteral("/*")});
    // One drive listed and both files added: start-up is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.cb_Drive->count() == 1 && w.Totals.int_TotalFiles == 2; }, 30000));
    // Kept so the caption can be compared after Advance.
    const QString caption = w.windowTitle();
    // Started and its disc read: the drive was taken for the reading only.
    EXPECT_GT(corvanth::engine::DriveUse::drivesOpened(), 0u);
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
    // Snapshot of the total, so the job's own opening shows as growth.
    const uint64_t opened = corvanth::engine::DriveUse::drivesOpened();

    runDialog(QStringLiteral("frm_ReadDisc"));
    runDialog(QStringLiteral("frm_Prepare"));
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    // Up to 60 seconds for the burn and its verify.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 60000));
    // The job took the drive and gave it back when it ended.
    EXPECT_GT(corvanth::engine::DriveUse::drivesOpened(), opened);
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);

    const QString log = w.mem_MainLog->toPlainText();
    // The "iso" mode's log line names DVD-R and only ISO Level 3 and Joliet.
    EXPECT_TRUE(log.contains(QStringLiteral("DVD-R, ISO Level 3 + Joliet, "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully")));
    // The verify read back both files of the compilation.
    EXPECT_TRUE(log.contains(QStringLiteral("Verify process completed successfully (2 files checked)")))
        << log.toStdString();
    // After trimming, the log file equals the window's log: the whole log was saved.
    EXPECT_EQ(logFile().trimmed(), log.trimmed());
    // After a job Advance replaces Cancel.
    EXPECT_TRUE(w.btn_Advance->isVisible());
    EXPECT_FALSE(w.btn_Cancel->isVisible());
    // Eject on: the tray is open and unlocked after the job.
    EXPECT_TRUE(recorder().trayOpen());
    EXPECT_FALSE(recorder().trayLocked());
    // The view shows the job's real end: its bar full, as its caption says.
    EXPECT_EQ(w.prg_Disc->value(), w.prg_Disc->maximum());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("100% "))) << w.windowTitle().toStdString();

    // Advance brings the project panel and the toolbar back, clears the log and restores the
    // start-up caption.
    QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    EXPECT_TRUE(w.pnl_Project->isVisible());
    EXPECT_TRUE(w.mem_MainLog->toPlainText().isEmpty());
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_TRUE(w.pnl_Toolbar->isVisible());
    // The disc holds the file from the subfolder, read back by xorriso.
    EXPECT_TRUE(xorrisoFiles().contains(QStringLiteral("'/b/c.txt'")));
}

// A close during the write asks to cancel; only the job's end lets the window close.
TEST_F(LedgerineBurn, ClosingDuringTheBurnAsksToCancelInstead)
{
    Tfrm_Main &w = startSlowBurn();
    // startSlowBurn checks with EXPECT, so its failures are caught here before the test goes on.
    ASSERT_FALSE(HasFailure());

    // "No" to the cancel question: the burn goes on and the window stays.
    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::No);
    // close() returns false: "No" keeps the burn writing, with Cancel still enabled.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.BurnRoad->State(), JobMachine::State::Writing);
    EXPECT_TRUE(w.btn_Cancel->isEnabled());

    // "Yes": the abort runs; while it has not ended the close is refused
    // without a second question.
    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
    // Only one question is scripted for "Yes"; both closes return false while the abort runs.
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.close());
    // Up to 30 seconds for the abort to end the job.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 30000));
    const QString log = w.mem_MainLog->toPlainText();
    // The cancel is logged exactly once although close() was called three times.
    EXPECT_EQ(log.count(QStringLiteral("Operation cancelled by user")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("completed successfully")));

    // Once the job is over the window closes.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(closedAndFreed());
}

// Four ways of raising the cancel question; each run burns to the end under the open question and
// exits with status 0.
TEST_F(LedgerineBurn, UnattendedJobEndsUnderACancelQuestionLeftOpen)
{
    // The question stays open while the burn ends: a run that closes itself
    // closes it as unanswered and exits with the job's own status, instead
    // of freeing the window under the question's loop.
    makeFile(QStringLiteral("big.bin"), 8 * 1024 * 1024);
    FaultPlan plan;
    // 2500 KB/s keeps the 8 MiB write long enough for the question to be opened while it runs.
    plan.writeRateKBps = 2500;
    ASSERT_TRUE(recorder().setFaults(plan).ok());
    // One case: its name, the exit flag, the action that opens the question, and whether a refused
    // power-off is expected in the log.
    struct Case
    {
        const char *name;
        QString exitFlag;
        std::function<void(TMainWindowBase &)> ask;
        // Only the last case expects the "could not be shut down" line.
        bool powerOffRefused = false;
    };
    const Case cases[] = {
        {"Cancel", QStringLiteral("-X"), [](TMainWindowBase &w) { w.btn_CancelClick(); }},
        {"a close of the window", QStringLiteral("-X"), [](TMainWindowBase &w) { w.close(); }},
        {"Cancel, shutdown after the job", QString(),
         [](TMainWindowBase &w) {
             // Shutdown ticked and accepted: this case passes an empty exit flag, and the accepted
             // power-off ends the run.
             w.chk_ShutDown->setChecked(true);
             // The system takes the power-off, so the run ends.
             Seam::Script::setShutdownAccepted(true);
             w.btn_CancelClick();
         }},
        // The power-off refused: "-X" still ends the run.
        {"Cancel, shutdown refused", QStringLiteral("-X"),
         [](TMainWindowBase &w) {
             // No setShutdownAccepted call here, so the scripted power-off is refused and "-X"
             // ends the run.
             w.chk_ShutDown->setChecked(true);
             w.btn_CancelClick();
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case burns its disc to the end, so a fresh blank medium goes in first.
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok());
        for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
            runDialog(QString::fromLatin1(dialog));
        // Built from the case's action; its pressed flag is checked after the run.
        QuestionLeftOpen question(c.ask);
        // Status 0: the burn's own success, not a cancel, since the question was never answered.
        EXPECT_EQ(RunLedgerine({QStringLiteral("data"), source.path() + QStringLiteral("/*"), QStringLiteral("E"),
                                QStringLiteral("-B"), QStringLiteral("BIG"), c.exitFlag}),
                  0);
        EXPECT_TRUE(question.pressed);
        // Exactly one message, and it is recorded as answered No: the question closed unanswered.
        ASSERT_EQ(Seam::Script::messages().size(), 1u);
        EXPECT_EQ(Seam::Script::messages().front().answer, QMessageBox::No);
        const QString log = logFile();
        EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
        // No "Cancelling" line: the open question started no abort.
        EXPECT_FALSE(log.contains(QStringLiteral("Cancelling"))) << log.toStdString();
        // The refused-shutdown line appears only in the case whose power-off was refused.
        EXPECT_EQ(log.contains(QStringLiteral("The computer could not be shut down:")), c.powerOffRefused)
            << log.toStdString();
        Seam::Script::verifyDone();
        Seam::Script::reset();
    }
}

// A SIGTERM arriving while the cancel question is open ends the run as a cancelled job with status
// 1.
TEST_F(LedgerineBurn, ASignalToStopEndsTheJobAsACancelUnderAnOpenQuestion)
{
    // A window run, its user away from the cancel question, and the session
    // ends: the question closes unanswered, the burn is aborted and the
    // program ends with the job's failure.
    makeFile(QStringLiteral("big.bin"), 8 * 1024 * 1024);
    FaultPlan plan;
    // 1000 KB/s makes the 8 MiB write last about eight seconds, well past the signal's 100 ms.
    plan.writeRateKBps = 1000;
    ASSERT_TRUE(recorder().setFaults(plan).ok());
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    QuestionLeftOpen question([](TMainWindowBase &w) {
        // The timer is set before the click opens the question, so it fires inside the question's
        // loop.
        QTimer::singleShot(100, [] { ::raise(SIGTERM); });
        w.btn_CancelClick();
    });
    // No exit flag is given; the status 1 comes from the job's failure.
    EXPECT_EQ(RunLedgerine({QStringLiteral("data"), source.path() + QStringLiteral("/*"), QStringLiteral("E"),
                            QStringLiteral("-B"), QStringLiteral("BIG")}),
              1);
    // The question was opened and closed unanswered, recorded as No.
    EXPECT_TRUE(question.pressed);
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_EQ(Seam::Script::messages().front().answer, QMessageBox::No);
    const QString log = logFile();
    // One cancel line, the tray unlocked and the medium left damaged by the aborted write.
    EXPECT_EQ(log.count(QStringLiteral("Operation cancelled by user")), 1) << log.toStdString();
    EXPECT_FALSE(recorder().trayLocked());
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->damaged());
}

// The welcome-screen command waits while a burn runs: no message, no started program, and the job
// goes on.
TEST_F(LedgerineBurn, ReturnToTheWelcomeScreenWaitsForTheJob)
{
    // No launcher beside the program: outside a job the command warns.
    Tfrm_Main &w = startSlowBurn();
    ASSERT_FALSE(HasFailure());
    // Triggered during the write.
    w.ReturntoWelcomeScreen1->trigger();
    EXPECT_TRUE(Seam::Script::messages().empty());
    EXPECT_TRUE(Seam::Script::actions(Seam::Script::DesktopAction::StartProgram).empty());
    EXPECT_TRUE(w.isVisible());
    // The window stays and its job is still in a burning state.
    EXPECT_TRUE(JobMachine::Burning(w.BurnRoad->State()));

    // The job is cancelled so the test ends with none running.
    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
    w.btn_CancelClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 30000));
}

// Deleting the window directly, with no close, must still stop the burn quickly.
TEST_F(LedgerineBurn, DeletingTheWindowDuringABurnStopsTheBurnFirst)
{
    // A window freed by any road other than the guarded close (a fixture,
    // a parent going) must stop and join its burn before the engine
    // component it burns with goes, and at once, not after the worker's
    // bound.
    Tfrm_Main &w = startSlowBurn();
    ASSERT_FALSE(HasFailure());
    // The burn thread is running before the delete.
    ASSERT_TRUE(w.thr_Burn->Running());

    // The delete must end within 5 seconds.
    QElapsedTimer clock;
    clock.start();
    // window.data() is deleted directly, not through close().
    delete window.data();
    EXPECT_LT(clock.elapsed(), 5000) << "the burn was not stopped before the window's children went";
    // The aborted burn left the engine's documented state on the disc.
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    // The aborted write leaves the medium damaged.
    EXPECT_TRUE(medium->damaged());
}

// The window is started in-process with a UDF compilation and the exit flag, and the test waits
// for it to close and be freed.
TEST_F(LedgerineBurn, UdfCompilationFromTheCommandLine)
{
    makeFile(QStringLiteral("Photos/2026/summer evening.jpg"), 123456);
    // A zero-byte file is part of the compilation too.
    makeFile(QStringLiteral("Photos/notes.txt"), 0);
    // No ISOFileSystem or FileLength keys, unlike the fixture's settings; Verify=1 adds the
    // verify.
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nVerify=1\n");
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    start({QStringLiteral("udf"), source.path() + QStringLiteral("/*"), QStringLiteral("E"), QStringLiteral("-B"),
           QStringLiteral("PHOTOS"), QStringLiteral("-X")});
    // With "-X" the window closes itself after the job; up to 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));

    const QString log = logFile();
    // The log names DVD-R and UDF.
    EXPECT_TRUE(log.contains(QStringLiteral("DVD-R, UDF "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully")));
    // Read back through the disc's UDF file system.
    EXPECT_TRUE(log.contains(QStringLiteral("Verify process completed successfully (2 files checked)")))
        << log.toStdString();
    // 7z lists the disc as Type = Udf, with the file name containing a space and its size of
    // 123456 bytes.
    const QString listing =
        RunTool(QStringLiteral("7z"), {QStringLiteral("l"), QString::fromStdString(recorder().dataPath())});
    EXPECT_TRUE(listing.contains(QStringLiteral("Type = Udf"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("summer evening.jpg")));
    EXPECT_TRUE(listing.contains(QStringLiteral("123456")));
}

TEST_F(LedgerineBurn, NonEmptyWriteOnceDiscIsRefusedAndTheUserGivesUp)
{
    // A CD-R holding one session, so the write-once disc is not empty.
    MediumState closed = MediumState::blank(2); // CD-R
    closed.addSession(800, true, false);
    // This medium goes in without the fixture's blank being removed first.
    ASSERT_TRUE(recorder().insertMedium(closed).ok());
    makeFile(QStringLiteral("a.txt"), 10);
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding"})
        runDialog(QString::fromLatin1(dialog));
    Tfrm_Main &w = start({QStringLiteral("data"), source.path() + QStringLiteral("/*")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Totals.int_TotalFiles == 1; }, 30000));

    // Only the disc read is scripted for the click; the refusal comes before the prepare dialog.
    runDialog(QStringLiteral("frm_ReadDisc"));
    QString message, media;
    // The next insert dialog is cancelled, and its message and media texts are captured into these
    // strings.
    CancelNextInsertDialog(message, media);
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    // The insert dialog said the disc is not writable, and no job started.
    EXPECT_EQ(message, QStringLiteral("The disc is not writable."));
    EXPECT_FALSE(w.BurnRoad->JobRunning());
    // The project view and toolbar stay, and the tray is left open.
    EXPECT_TRUE(w.pnl_Project->isVisible());
    EXPECT_TRUE(w.pnl_Toolbar->isVisible());
    EXPECT_TRUE(recorder().trayOpen());
}

// A write failing at 50 percent of the first of two copies: the failure is logged, the verify and
// the second copy are skipped, and the window waits for Advance.
TEST_F(LedgerineBurn, FailureAtHalfwayIsLoggedAndTheWindowWaitsForAdvance)
{
    makeFile(QStringLiteral("big.bin"), 6 * 1024 * 1024);
    FaultPlan plan;
    plan.burnFailPercent = 50;
    plan.burnFailText = "Write error at 50%";
    ASSERT_TRUE(recorder().setFaults(plan).ok());
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nVerify=1\n");
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding"})
        runDialog(QString::fromLatin1(dialog));
    Tfrm_Main &w = start({QStringLiteral("data"), source.path() + QStringLiteral("/*")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Totals.int_TotalFiles == 1; }, 30000));
    // Set directly, as the Options dialog would.
    w.Settings.int_Copies = 2; // as the Options dialog leaves it

    runDialog(QStringLiteral("frm_ReadDisc"));
    runDialog(QStringLiteral("frm_Prepare"));
    // The Burn menu action, not the button.
    w.Burn1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 60000));

    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process failed (Write error at 50%)"))) << log.toStdString();
    // No verify line: a failed burn is not verified.
    EXPECT_FALSE(log.contains(QStringLiteral("Verify process")));
    // Disc #1 of 2 was started; no "#2 of 2" appears, so no second copy was tried.
    EXPECT_TRUE(log.contains(QStringLiteral("Disc #1 of 2")));
    EXPECT_FALSE(log.contains(QStringLiteral("#2 of 2")));
    // The action panel reads "Process failed".
    EXPECT_EQ(w.pnl_Action->text(), QStringLiteral("Process failed"));
    EXPECT_TRUE(logFile().contains(QStringLiteral("Burn process failed (Write error at 50%)")));
    EXPECT_TRUE(w.btn_Advance->isVisible());
    // The toolbar stays hidden until Advance.
    EXPECT_FALSE(w.pnl_Toolbar->isVisible());
    QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    EXPECT_TRUE(w.pnl_Toolbar->isVisible());
}

// Two command-line runs against a libburn pseudo-drive file: the first writes a session, the
// second continues the disc, and xorriso reads both sessions' files.
TEST_F(LedgerineBurn, CommandLineBurnsAndContinuesADiscInALibburnDrive)
{
    // A libburn pseudo-drive, listed as D: before the virtual E:; ISO 9660
    // sessions, which xorriso reads.
    const QString drive = source.filePath(QStringLiteral("pseudo-drive.bin"));
    // The environment variable names the pseudo-drive file, which the program lists as D:.
    qputenv("CORVANTH_LIBBURN_STDIO_DRIVES", QDir::cleanPath(drive).toLocal8Bit());
    makeFile(QStringLiteral("first/one.txt"), 5000);
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    EXPECT_EQ(RunLedgerine({QStringLiteral("iso"), source.filePath(QStringLiteral("first")), QStringLiteral("D"),
                            QStringLiteral("-b"), QStringLiteral("FIRST"), QStringLiteral("-x")}),
              0);
    QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    Seam::Script::verifyDone();

    makeFile(QStringLiteral("second/two.txt"), 9000);
    // The second run imports the disc's first session after each disc read.
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Import", "frm_Adding", "frm_ReadDisc", "frm_Import", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    // The second run passes a different burn flag and volume label.
    EXPECT_EQ(RunLedgerine({QStringLiteral("iso"), source.filePath(QStringLiteral("second")), QStringLiteral("D"),
                            QStringLiteral("-bm"), QStringLiteral("SECOND"), QStringLiteral("-x")}),
              0);
    log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    // Unset after both runs, so the drive is not listed in later tests.
    qunsetenv("CORVANTH_LIBBURN_STDIO_DRIVES");

    const QString path = QDir::cleanPath(drive);
    // The table of contents lists a second ISO session.
    const QString toc = RunTool(QStringLiteral("xorriso"), {QStringLiteral("-indev"), path, QStringLiteral("-toc")});
    EXPECT_TRUE(toc.contains(QStringLiteral("ISO session  :   2 ,"))) << toc.toStdString();
    const QString files = RunTool(QStringLiteral("xorriso"), {QStringLiteral("-indev"), path, QStringLiteral("-find"),
                                                              QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    // Both sessions' files are visible.
    EXPECT_TRUE(files.contains(QStringLiteral("'/first/one.txt'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/second/two.txt'"))) << files.toStdString();
}

// A CD-RW closed by its first burn (Finalize=1) and asked to be continued: refused, with the disc
// kept unchanged.
TEST_F(LedgerineBurn, ClosedRewritableDiscAskedToBeContinuedIsRefusedAndKept)
{
    ASSERT_TRUE(recorder().removeMedium().ok());
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_RW)).ok());
    // Finalize=1 closes the disc after the first burn.
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nFinalize=1\n");
    makeFile(QStringLiteral("first/one.txt"), 5000);
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    // The first burn must succeed for the rest of the test to hold.
    ASSERT_EQ(RunLedgerine({QStringLiteral("iso"), source.filePath(QStringLiteral("first")), QStringLiteral("E"),
                            QStringLiteral("-B"), QStringLiteral("FIRST"), QStringLiteral("-X")}),
              0);
    Seam::Script::verifyDone();
    const QString before = xorrisoFiles();
    // The ISO 9660 name is upper case, as read back by xorriso.
    ASSERT_TRUE(before.contains(QStringLiteral("/ONE.TXT'"))) << before.toStdString();

    // The old files are imported, then the check finds the disc closed: no
    // erase is offered (an unexpected prompt fails the test), nothing is
    // written and the run ends as failed.
    makeFile(QStringLiteral("second/two.txt"), 9000);
    // No frm_Prepare: the refusal comes before the prepare.
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Import", "frm_Adding", "frm_ReadDisc"})
        runDialog(QString::fromLatin1(dialog));
    // The only message, answered Ok; any other prompt, such as an erase offer, would be
    // unexpected.
    expectMessage(QStringLiteral("The disc cannot be continued"), QMessageBox::Ok);
    EXPECT_EQ(RunLedgerine({QStringLiteral("iso"), source.filePath(QStringLiteral("second")), QStringLiteral("E"),
                            QStringLiteral("-BM"), QStringLiteral("SECOND"), QStringLiteral("-X")}),
              1);
    // Exactly one message was shown.
    EXPECT_EQ(Seam::Script::messages().size(), 1u);

    const QString after = xorrisoFiles();
    EXPECT_TRUE(after.contains(QStringLiteral("/ONE.TXT'"))) << after.toStdString();
    // TWO.TXT is absent in any case.
    EXPECT_FALSE(after.contains(QStringLiteral("TWO.TXT"), Qt::CaseInsensitive));
    // The medium is still Complete, with one session.
    const auto medium = recorder().medium();
    ASSERT_TRUE(medium.ok());
    EXPECT_EQ(medium.value().status(), DiscStatus::Complete);
    EXPECT_EQ(medium.value().sessions.size(), 1u);
}

// The same in a libburn pseudo-drive closed by its first burn: the import
// works, the burn is refused and the drive's file keeps the first session.
TEST_F(LedgerineBurn, ClosedLibburnDriveAskedToBeContinuedIsRefusedAndKept)
{
    // The same pseudo-drive file as above, here closed by Finalize=1 after its first burn.
    const QString drive = QDir::cleanPath(source.filePath(QStringLiteral("pseudo-drive.bin")));
    qputenv("CORVANTH_LIBBURN_STDIO_DRIVES", drive.toLocal8Bit());
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nFinalize=1\n");
    makeFile(QStringLiteral("first/one.txt"), 5000);
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Adding", "frm_ReadDisc", "frm_Prepare"})
        runDialog(QString::fromLatin1(dialog));
    ASSERT_EQ(RunLedgerine({QStringLiteral("iso"), source.filePath(QStringLiteral("first")), QStringLiteral("D"),
                            QStringLiteral("-B"), QStringLiteral("FIRST"), QStringLiteral("-X")}),
              0);
    Seam::Script::verifyDone();
    // The file's size after the first burn; it must be the same after the refused second run, so
    // nothing was appended.
    const qint64 size = QFileInfo(drive).size();
    ASSERT_GT(size, 0);

    // The second run: import, then refusal, with no prepare.
    makeFile(QStringLiteral("second/two.txt"), 9000);
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_Import", "frm_Adding", "frm_ReadDisc"})
        runDialog(QString::fromLatin1(dialog));
    expectMessage(QStringLiteral("The disc cannot be continued"), QMessageBox::Ok);
    EXPECT_EQ(RunLedgerine({QStringLiteral("iso"), source.filePath(QStringLiteral("second")), QStringLiteral("D"),
                            QStringLiteral("-BM"), QStringLiteral("SECOND"), QStringLiteral("-X")}),
              1);
    qunsetenv("CORVANTH_LIBBURN_STDIO_DRIVES");
    // An unchanged size means nothing was written.
    EXPECT_EQ(QFileInfo(drive).size(), size);
    const QString files = RunTool(QStringLiteral("xorriso"), {QStringLiteral("-indev"), drive, QStringLiteral("-find"),
                                                              QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    // The first session's file is there; the second's is not.
    EXPECT_TRUE(files.contains(QStringLiteral("/ONE.TXT'"))) << files.toStdString();
    EXPECT_FALSE(files.contains(QStringLiteral("TWO.TXT"), Qt::CaseInsensitive));
}

// The shutdown box ticked while the first of two copies is written: the job
// stays attended (the second copy asks for its disc, with nothing shut down
// yet), and the power-off comes after the last copy; the system taking it
// ends the program without a question.
TEST_F(LedgerineBurn, ShutdownTickedDuringACopyComesAfterTheLastCopy)
{
    // Each disc ejected once written: the second copy finds none.
    writeSettings("[Corvanth]\nSleep=0\nEject=1\nSaveLog=1\nConfirm=1\n");
    // 12 MiB at 3000 KB/s gives each copy about four seconds of writing, enough time to tick the
    // box during the first.
    makeFile(QStringLiteral("big.bin"), 12 * 1024 * 1024);
    FaultPlan plan;
    plan.writeRateKBps = 3000;
    ASSERT_TRUE(recorder().setFaults(plan).ok());
    // The drive dialogs are let run here; frm_Prepare is scripted with runDialogAlways because
    // each of the two copies goes through it.
    LetDriveDialogsRun();
    runDialog(QStringLiteral("frm_Adding"));
    Seam::Script::runDialogAlways(QStringLiteral("frm_Prepare"));
    Tfrm_Main &w = start({QStringLiteral("data"), source.path() + QStringLiteral("/*")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Totals.int_TotalFiles == 1; }, 30000));
    // Two copies, set as the Options dialog would.
    w.Settings.int_Copies = 2; // as the Options dialog leaves it

    bool askedForDisc = false;
    // The second copy's insert dialog: no shutdown has happened yet when it opens.
    runDialog(QStringLiteral("frm_Insert"), [&](QDialog &d) {
        askedForDisc = true;
        EXPECT_TRUE(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).empty());
        // Deferred to the dialog's own loop: waits for Cancel to be enabled, inserts a blank
        // medium, then presses OK.
        QTimer::singleShot(0, &d, [&d, this] {
            auto *cancel = d.findChild<QPushButton *>(QStringLiteral("btn_Cancel"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->isEnabled(); }, 30000));
            EXPECT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok());
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
        });
    });
    // The scripted power-off is accepted, so it ends the program.
    Seam::Script::setShutdownAccepted(true);
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    // The box is ticked once the first copy is writing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.BurnRoad->State() == JobMachine::State::Writing; }, 30000));
    auto *shutdown = w.findChild<QCheckBox *>(QStringLiteral("chk_ShutDown"));
    ASSERT_TRUE(shutdown);
    QTest::mouseClick(shutdown, Qt::LeftButton);
    ASSERT_TRUE(shutdown->isChecked());
    // Up to 120 seconds for both copies and the power-off.
    ASSERT_TRUE(QTest::qWaitFor([this] { return closedAndFreed(); }, 120000));

    EXPECT_TRUE(askedForDisc);
    // No messages: the close after the accepted power-off asks nothing.
    EXPECT_TRUE(Seam::Script::messages().empty()) << "nothing asked at the close after the power-off";
    // Exactly one shutdown, after the second copy.
    EXPECT_EQ(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).size(), 1u);
    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Disc #2 of 2"))) << log.toStdString();
    // Both copies completed, and neither found the drive empty.
    EXPECT_EQ(log.count(QStringLiteral("Burn process completed successfully")), 2) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("There is no disc in the drive."))) << log.toStdString();
    EXPECT_TRUE(xorrisoFiles().contains(QStringLiteral("big.bin"), Qt::CaseInsensitive));
}

// A power-off the system does not take: the window stays as after any job,
// with the reason in its log and log file, its compilation still there; the
// user's own close then asks to save it, as a box the user sees.
TEST_F(LedgerineBurn, AFailedShutdownLeavesTheWindowOpenWithTheReason)
{
    // Confirm=1, so the user's close later asks to save.
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=0\nConfirm=1\n");
    makeFile(QStringLiteral("a.txt"), 10);
    LetDriveDialogsRun();
    runDialog(QStringLiteral("frm_Adding"));
    runDialog(QStringLiteral("frm_Prepare"));
    Tfrm_Main &w = start({QStringLiteral("data"), source.path() + QStringLiteral("/*")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Totals.int_TotalFiles == 1; }, 30000));
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    // The job is already running when the click returns.
    ASSERT_TRUE(w.BurnRoad->JobRunning());
    auto *shutdown = w.findChild<QCheckBox *>(QStringLiteral("chk_ShutDown"));
    QTest::mouseClick(shutdown, Qt::LeftButton);
    ASSERT_TRUE(shutdown->isChecked());
    // No setShutdownAccepted call in this test, so the scripted power-off is refused with this
    // text.
    const QString failed = QStringLiteral("The computer could not be shut down: the power-off was refused (scripted)");
    // The failed power-off is the job's last step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logFile().contains(failed); }, 60000)) << logFile().toStdString();
    // No close is asked for, so none comes later.
    EXPECT_FALSE(w.BurnRoad->ClosePending());

    // The window stays open after the refused power-off.
    EXPECT_FALSE(closedAndFreed());
    EXPECT_EQ(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).size(), 1u);
    // The refusal is a log line, not a message box.
    EXPECT_TRUE(Seam::Script::messages().empty()) << Seam::Script::messages().front().text.toStdString();
    const QString log = w.mem_MainLog->toPlainText();
    // The refusal is the window log's last line.
    EXPECT_TRUE(log.trimmed().endsWith(failed)) << log.toStdString();
    EXPECT_TRUE(logFile().contains(failed)) << logFile().toStdString();
    EXPECT_TRUE(w.btn_Advance->isVisible());
    // The compilation is still there.
    EXPECT_EQ(w.Totals.int_TotalFiles, 1);

    // The user's own close asks to save, answered No.
    expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::No);
    EXPECT_TRUE(w.close());
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    // This question is shown to the user, not recorded as unattended.
    EXPECT_FALSE(Seam::Script::messages().front().unattended);
    EXPECT_TRUE(closedAndFreed());
}

// "-X" without a burn leaves the window to its user: a start-up warning is
// a box the user sees, not a line in a log nobody reads.
TEST_F(LedgerineBurn, ExitFlagWithoutABurnShowsStartUpWarnings)
{
    // A file list that does not load.
    const QString list = TestFiles::writeFile(source.filePath(QStringLiteral("broken.cvfl")), "not a file list");
    LetDriveDialogsRun();
    expectMessage(QStringLiteral("The file list could not be loaded:"), QMessageBox::Ok);
    // No burn flag is given, only "-X", so the window is left to its user.
    start({QStringLiteral("data"), list, QStringLiteral("E"), QStringLiteral("NO"), QString(), QStringLiteral("-X")});
    ASSERT_TRUE(startedUp());
    // One warning, shown as a box to the user.
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_FALSE(Seam::Script::messages().front().unattended);
    // The window stays open.
    EXPECT_FALSE(closedAndFreed());
    // The warning is in the box only, not in the window's log.
    EXPECT_FALSE(window->mem_MainLog->toPlainText().contains(QStringLiteral("could not be loaded")));
}
