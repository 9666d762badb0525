// A stop asked for by the system while the data disc window waits on its
// user: every dialog and question closes unanswered, whatever its buttons
// say, then the window, and nothing reaches the disc or the user's files.
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "common/drives/tests/drivedialogscript.h"
#include "common/drives/tests/stopwithpromptopen.h"
#include "common/options/tfrm_options.h"
#include "datacompiler/tests/compilationsteps.h"
#include "datacompiler/ledgerine/tests/ledgerinedisctest.h"
#include "engine/devices/faultplan.h"
#include "engine/devices/mediumstate.h"
#include "platform/uiseamscript.h"
#include "tests/support/testfiles.h"

using namespace corvanth::engine;
using namespace Qt::StringLiterals;

namespace {

class LedgerineStops : public LedgerineDiscTest
{
protected:
    void SetUp() override
    {
        LedgerineDiscTest::SetUp();
        if (HasFatalFailure())
            return;
        writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=0\nConfirm=1\nAutoISO=0\nISOFileSystem=1\n"
                      "FileLength=2\n");
        LetDriveDialogsRun();
    }

    // A few files of the source folder added to the compilation's root.
    void add(Tfrm_Main &w, const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths << TestFiles::makeFile(source.filePath(name), 4096, 'z');
        CompilationSteps::Add(w, paths);
    }

    void insert(const MediumState &medium) { ASSERT_TRUE(recorder().insertMedium(medium).ok()); }

    // Every file below the source folder: a saved list would be among
    // them.
    QStringList sourceFiles() const
    {
        QStringList out;
        QDirIterator it(source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        out.sort();
        return out;
    }
};

} // namespace

// The options and the boot image's file dialog opened from them, the
// about, add, adding (held at its overwrite question), properties, name
// and disc information dialogs, the size gauge's colour dialog, the file
// list's file dialogs, the question and the session choice of a disc with
// data on it, the question before an erase and the erase itself, the erase
// offer and the insert-disc dialog of a burn, and the question to save the
// compilation at the close.
TEST_F(LedgerineStops, AStopClosesEveryDialogAndThenTheWindow)
{
    struct Case
    {
        const char *what;
        // The dialog is run for real until it is closed; a message box when
        // empty, `box` a part of its text; a file or colour dialog when
        // `file` is set.
        QString dialog, box, file;
        // The disc in the drive as the window starts (none when null), and
        // what the window holds before the prompt.
        std::function<void()> disc;
        std::function<void(Tfrm_Main &)> setUp;
        std::function<void(Tfrm_Main &)> open;
        // When the stop comes: by default once the prompt is on screen.
        std::function<bool()> ready = {};
    };
    const auto blank = [this] { insert(MediumState::blank(int(MediumCode::DVD_R))); };
    const auto usedRewritable = [this] {
        MediumState used = MediumState::blank(int(MediumCode::CD_RW));
        used.addSession(100, true, false);
        insert(used);
    };
    // A disc left open after `sessions` sessions, put in once the window
    // has started: a new compilation offers to continue it.
    const auto openDisc = [this](int sessions) {
        return [this, sessions](Tfrm_Main &) {
            MediumState medium = MediumState::blank(int(MediumCode::DVD_R));
            for (int s = 0; s < sessions; ++s)
                medium.addSession(64, false, false);
            insert(medium);
        };
    };
    // An erase that lasts until it is stopped, caught once it has begun
    // (its note is on the drive).
    FaultPlan erasingLong;
    erasingLong.eraseSeconds = 600;
    const auto erasing = [this] {
        return StopWithPromptOpen::Shown(u"frm_Erase"_s)()
               && QFile::exists(QString::fromStdString(recorder().dir()) + u"/burn.pending"_s);
    };
    const auto twoFiles = [this](Tfrm_Main &w) { add(w, {u"a.txt"_s, u"b.txt"_s}); };
    const auto burn = [](Tfrm_Main &w) { QTest::mouseClick(w.btn_Burn, Qt::LeftButton); };
    const Case cases[] = {
        {"the options", u"frm_Options"_s, {}, {}, blank, {}, [](Tfrm_Main &w) { w.Options1Click(); }},
        {"the boot image's file dialog in the options", {}, {}, u"dlg_BootImage"_s, blank,
         [](Tfrm_Main &) {
             Seam::Script::runDialog(u"frm_Options"_s, [](QDialog &d) {
                 QTimer::singleShot(0, &d, [&d] { static_cast<Tfrm_Options &>(d).btn_BrowseClick(); });
             });
         },
         [](Tfrm_Main &w) { w.Options1Click(); }},
        {"the about dialog", u"frm_About"_s, {}, {}, blank, {}, [](Tfrm_Main &w) { w.About1Click(); }},
        {"the add dialog", u"frm_Add"_s, {}, {}, blank, {}, [](Tfrm_Main &w) { w.btn_AddClick(); }},
        {"the adding dialog at its overwrite question", {}, u"already exists"_s, {}, blank,
         [&](Tfrm_Main &w) {
             twoFiles(w);
             Seam::Script::runDialog(u"frm_Adding"_s);
         },
         [this](Tfrm_Main &w) {
             w.drop_List->Files = {source.filePath(u"a.txt"_s)};
             w.AddFiles(nullptr);
         }},
        {"a file's properties", u"frm_Properties"_s, {}, {}, blank, twoFiles,
         [](Tfrm_Main &w) {
             CompilationSteps::Select(w, {u"a.txt"_s});
             w.Properties1Click();
         }},
        {"the properties of two files", u"frm_MultiProperties"_s, {}, {}, blank, twoFiles,
         [](Tfrm_Main &w) {
             CompilationSteps::Select(w, {u"a.txt"_s, u"b.txt"_s});
             w.Properties1Click();
         }},
        {"the name of a new folder", u"frm_Input"_s, {}, {}, blank, {}, [](Tfrm_Main &w) { w.btn_NewFolderClick(); }},
        {"the disc information", u"frm_Platelore"_s, {}, {}, blank, {}, [](Tfrm_Main &w) { w.btn_InfoClick(); }},
        {"the colour dialog of the size gauge", {}, {}, u"od_Color"_s, blank, {},
         [](Tfrm_Main &w) { w.prg_DataClick(); }},
        {"the file list's open dialog", {}, {}, u"dlg_LoadFileList"_s, blank, {},
         [](Tfrm_Main &w) { w.LoadFileList1Click(); }},
        {"the file list's save dialog", {}, {}, u"dlg_SaveFileList"_s, blank, twoFiles,
         [](Tfrm_Main &w) { w.SaveFileList1Click(); }},
        {"the offer to continue a disc's data", {}, u"which can be updated"_s, {}, {}, openDisc(1),
         [](Tfrm_Main &w) { w.NewCompilation1Click(); }},
        {"the session choice of a disc with two sessions", u"frm_Multisession"_s, {}, {}, {}, openDisc(2),
         [](Tfrm_Main &w) { w.NewCompilation1Click(); }},
        {"the question before an erase", {}, u"will be erased."_s, {}, usedRewritable, {},
         [](Tfrm_Main &w) { w.btn_EraseClick(); }},
        {"the erase dialog while it erases", u"frm_Erase"_s, {}, {}, usedRewritable,
         [&](Tfrm_Main &) {
             ASSERT_TRUE(recorder().setFaults(erasingLong).ok());
             Seam::Script::expectMessage(u"will be erased."_s, QMessageBox::Ok);
         },
         [](Tfrm_Main &w) { w.btn_EraseClick(); }, erasing},
        {"the erase offer of a burn", {}, u"is not empty."_s, {}, usedRewritable, twoFiles, burn},
        {"the erase dialog of a burn's erase offer", u"frm_Erase"_s, {}, {}, usedRewritable,
         [&](Tfrm_Main &w) {
             twoFiles(w);
             ASSERT_TRUE(recorder().setFaults(erasingLong).ok());
             Seam::Script::expectMessage(u"is not empty."_s, QMessageBox::Ok);
         },
         burn, erasing},
        {"the insert-disc dialog of a burn", u"frm_Insert"_s, {}, {}, {}, twoFiles, burn},
        {"the question to save the compilation at the close", {}, u"save your compilation"_s, {}, blank, twoFiles,
         [](Tfrm_Main &w) { w.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seam::Script::reset();
        LetDriveDialogsRun();
        ASSERT_TRUE(recorder().setFaults(FaultPlan()).ok());
        ASSERT_TRUE(recorder().removeMedium().ok());
        if (c.disc)
            c.disc();
        Tfrm_Main &w = start({});
        ASSERT_TRUE(startedUp());
        if (c.setUp)
            c.setUp(w);
        const auto discBefore = recorder().storedMedium();
        const QStringList filesBefore = sourceFiles();
        const auto shown = StopWithPromptOpen::LeaveOpen({c.dialog, c.box, c.file});
        const StopWithPromptOpen::Outcome stop = StopWithPromptOpen::Run(
            c.ready ? c.ready : shown, [&w] { w.BurnRoad->Stop(); }, [&] { c.open(w); });
        StopWithPromptOpen::ExpectAllClosed(stop, window);
        // Nothing written: the disc is as it was, no list was saved.
        const auto discAfter = recorder().storedMedium();
        EXPECT_EQ(discBefore.ok(), discAfter.ok());
        if (discBefore.ok() && discAfter.ok()) {
            EXPECT_EQ(discAfter->sessions.size(), discBefore->sessions.size());
            EXPECT_EQ(discAfter->usedSectors(), discBefore->usedSectors());
            EXPECT_FALSE(discAfter->damaged());
        }
        EXPECT_FALSE(QFile::exists(QString::fromStdString(recorder().dir()) + u"/burn.pending"_s));
        EXPECT_EQ(sourceFiles(), filesBefore);
        // Nothing was done, so nothing is told as done.
        for (const Seam::Script::ShownMessage &m : Seam::Script::messages())
            EXPECT_FALSE(m.text.contains(u"successfully"_s)) << m.text.toStdString();
    }
}

// A stop as the job's Prepare dialog opens ends the job as a cancel before
// anything reaches the disc, and the window closes.
TEST_F(LedgerineStops, AStopUnderThePrepareDialogCancelsTheJob)
{
    insert(MediumState::blank(int(MediumCode::DVD_R)));
    Tfrm_Main &w = start({});
    ASSERT_TRUE(startedUp());
    add(w, {u"a.txt"_s, u"b.txt"_s});
    bool stopped = false;
    Seam::Script::runDialog(u"frm_Prepare"_s, [&](QDialog &) {
        stopped = true;
        w.BurnRoad->Stop();
    });
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 30000)) << "the Prepare dialog never opened";
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 30000)) << "the window stayed";
    QFile log(AppFolders::settingsFolder() + u"log.txt"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(u"Operation cancelled by user"_s), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Burn process completed"_s)) << text.toStdString();
    EXPECT_FALSE(recorder().trayLocked());
    const auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->sessions.empty());
    EXPECT_FALSE(medium->damaged());
}
