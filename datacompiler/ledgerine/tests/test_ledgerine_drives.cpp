// The data disc window's start-up with its drives: the scan, the failure
// report that ends the program, the first drive change, and the Recorder
// menu's commands, against virtual recorders.
#include "ledgerinefixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>

#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/uiseamscript.h"

using namespace corvanth::engine;

// Checks the data disc window's start-up against virtual recorders kept in a temporary folder,
// which SetUp names to the engine through the CORVANTH_VRECORDER_DIR environment variable. Each
// test first creates its drives with addDrive, then calls start(), then reads the drive, disc and
// write-speed controls or triggers the Recorder menu's actions. The speeds helper collects the
// write-speed list for comparison.
class LedgerineDrives : public LedgerineWindowTest
{
protected:
    void SetUp() override
    {
        LedgerineWindowTest::SetUp();
        ASSERT_TRUE(drives.isValid());
        // The third argument 1 replaces any value already set; TearDown unsets it, so each test
        // sees only its own drive folder.
        setenv("CORVANTH_VRECORDER_DIR", drives.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        // The base TearDown runs while the variable still points at this test's drives.
        LedgerineWindowTest::TearDown();
        unsetenv("CORVANTH_VRECORDER_DIR");
    }
    // Creates the drive with the store's default info, then inserts a blank medium only when
    // mediumCode is above zero, so 0 leaves an empty drive; EXPECT is used since ASSERT cannot
    // return from a method with a value.
    VirtualRecorder addDrive(char letter, int mediumCode)
    {
        VirtualDriveStore store(drives.path().toStdString());
        EXPECT_TRUE(store.createDrive(VirtualDriveStore::defaultDriveInfo(letter)).ok());
        VirtualRecorder recorder(store.driveDir(letter));
        if (mediumCode > 0) {
            EXPECT_TRUE(recorder.insertMedium(MediumState::blank(mediumCode)).ok());
        }
        return recorder;
    }
    QStringList speeds(const Tfrm_Main &w)
    {
        // The texts in list order, so a comparison checks both the speeds and their order.
        QStringList out;
        for (int i = 0; i < w.cb_WriteSpeed->count(); ++i)
            out << w.cb_WriteSpeed->itemText(i);
        return out;
    }

    // Removed with the fixture, together with every drive made in it.
    QTemporaryDir drives;
};

TEST_F(LedgerineDrives, NoDriveReportsAndEndsTheProgram)
{
    QString caption;
    Seam::Script::answerDialog(QStringLiteral("frm_InitFix"), [&](QDialog &d) {
        caption = d.windowTitle();
        // Closing the report is what lets start() return.
        d.findChild<QPushButton *>(QStringLiteral("btn_Close"))->click();
    });
    start();
    EXPECT_EQ(caption, QStringLiteral("Error 452"));
    // Once the start-up has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 10000));
}

TEST_F(LedgerineDrives, StartSelectsTheSavedDriveAndReadsItsDisc)
{
    addDrive('E', 0);
    addDrive('F', MediumCode::CD_R);
    // Device=1 picks the second entry of the drive list, the F drive, as currentIndex 1 confirms.
    writeSettings("[Corvanth]\nDevice=1\n");
    Tfrm_Main &w = start();
    ASSERT_EQ(w.cb_Drive->count(), 2);
    EXPECT_EQ(w.cb_Drive->itemText(1), QStringLiteral("F: Corvanth Virtual Recorder"));
    EXPECT_EQ(w.cb_Drive->currentIndex(), 1);
    EXPECT_EQ(w.sdk_Burner->BurnDevice(), 2);
    EXPECT_FALSE(w.Drives.sdk_NoDisc);
    EXPECT_EQ(w.Drives.IsItDVD, 1);
    EXPECT_EQ(speeds(w).first(), QStringLiteral("48x"));

    // Choosing the empty drive gives the fixed list of the disc size, CD
    // since the new compilation took it from the CD-R.
    EXPECT_EQ(w.cb_Disc->currentIndex(), 0);
    w.cb_Drive->setCurrentIndex(0);
    // setCurrentIndex never emits activated, which Qt sends only for user choices, so the test
    // sends it itself.
    Q_EMIT w.cb_Drive->activated(0);
    EXPECT_TRUE(w.Drives.sdk_NoDisc);
    EXPECT_EQ(speeds(w), (QStringList{QStringLiteral("52x"), QStringLiteral("32x"), QStringLiteral("24x"),
                                      QStringLiteral("16x"), QStringLiteral("8x"), QStringLiteral("4x")}));
}

TEST_F(LedgerineDrives, RecorderMenuCommands)
{
    // A DVD+R is not erasable, which gives both the first info row and the erase refusal below.
    VirtualRecorder recorder = addDrive('E', MediumCode::DVD_PLUS_R);
    Tfrm_Main &w = start();

    QStringList rows;
    Seam::Script::answerDialog(QStringLiteral("frm_Platelore"), [&](QDialog &d) {
        auto *info = d.findChild<QTreeWidget *>(QStringLiteral("lw_Info"));
        for (int i = 0; i < info->topLevelItemCount(); ++i)
            rows << info->topLevelItem(i)->text(1);
    });
    w.Platelore1->trigger();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringLiteral("DVD+R"));

    // Registered before the trigger, since the message box opens inside it.
    Seam::Script::expectMessage(QStringLiteral("The disc is not erasable."), QMessageBox::Ok);
    w.EraseDisc1->trigger();

    w.EjectDisc1->trigger();
    EXPECT_TRUE(recorder.trayOpen());
    EXPECT_TRUE(w.Drives.sdk_NoDisc);

    // The tray is closed on the recorder directly; only Refresh makes the window read the disc
    // again.
    ASSERT_TRUE(recorder.closeTray().ok());
    w.Refresh1->trigger();
    EXPECT_FALSE(w.Drives.sdk_NoDisc);
}
