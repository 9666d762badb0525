// The image burner window: command line, image choice and size display,
// the check before a burn and the Options dialog.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "common/drives/tests/drivedialogscript.h"
#include "common/drives/tests/stopwithpromptopen.h"
#include "common/options/tfrm_options.h"
#include "imageburner/kilnprint/tests/kilnprintfixture.h"
#include "platform/uiseamscript.h"

using Seam::Script::expectMessage;
using Seam::Script::runDialog;

TEST(KilnprintCommandLine, PositionalAndUpperCased)
{
    struct Case { QStringList args; const char *path, *drive, *burn, *exit; };
    const Case cases[] = {
        {{}, "", "", "", ""},
        {{QStringLiteral("/i/x.iso")}, "/i/x.iso", "", "", ""},
        {{QStringLiteral("/i/x.iso"), QStringLiteral("e"), QStringLiteral("-b"), QStringLiteral("-x")}, "/i/x.iso",
         "E", "-B", "-X"},
        // A burn flag in the drive's place is a drive letter that matches nothing.
        {{QStringLiteral("/i/x.iso"), QStringLiteral("-B")}, "/i/x.iso", "-B", "", ""},
        {{QString(), QStringLiteral("E"), QStringLiteral("-B")}, "", "", "", ""},
        {{QStringLiteral("images/x.iso"), QStringLiteral("e")}, "images/x.iso", "E", "", ""},
    };
    for (const Case &c : cases) {
        Tfrm_Main w;
        ReadCommandLine(c.args, w);
        // A relative image is taken from the start folder.
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(w.ParamPath, path.isEmpty() || path.startsWith(u'/') ? path : QDir::current().filePath(path));
        EXPECT_EQ(w.ParamDrive, QString::fromUtf8(c.drive));
        EXPECT_EQ(w.ParamBurn, QString::fromUtf8(c.burn));
        EXPECT_EQ(w.ParamExit, QString::fromUtf8(c.exit));
    }
}

TEST_F(KilnprintTest, ImageChoiceMeasuresTheImageAgainstTheDisc)
{
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    EXPECT_EQ(w.cb_Disc->currentIndex(), 1); // the DVD-R in the drive
    EXPECT_TRUE(w.lbl_Total->text().startsWith(QStringLiteral("Total size: 0 ")));

    const QString bin = source.filePath(QStringLiteral("game.BIN"));
    {
        QFile sparse(bin); // a large image without writing its bytes
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(800 * 1048576LL));
    }
    TestFiles::writeFile(source.filePath(QStringLiteral("game.cue")),
                         "FILE \"game.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    w.LoadImage(source.filePath(QStringLiteral("game.cue")));
    // A CUE/BIN image is a CD image whatever its size.
    EXPECT_EQ(w.cb_Disc->currentIndex(), 0);
    EXPECT_FALSE(w.cb_Disc->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.int_ImageSize == 800 * 1048576LL; }, 5000));
    EXPECT_TRUE(w.lbl_Free->text().endsWith(QStringLiteral("MB required"))) << w.lbl_Free->text().toStdString();

    w.LoadImage(bin);
    EXPECT_TRUE(w.cb_Disc->isEnabled());
    EXPECT_EQ(w.txt_Image->text(), bin);

    // A missing file changes nothing but the size.
    w.LoadImage(source.filePath(QStringLiteral("gone.iso")));
    EXPECT_EQ(w.txt_Image->text(), bin);
    EXPECT_EQ(w.int_ImageSize, 0);
}

// A sheet whose data file is missing would burn nothing: refused before
// any disc access.
TEST_F(KilnprintTest, CueSheetWithoutItsBinIsRefusedBeforeTheBurn)
{
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("lonely.cue")),
                                             "FILE \"lonely.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    // The message names the file it misses.
    const QString bin = source.filePath(QStringLiteral("lonely.bin"));
    expectMessage(QStringLiteral("The BIN file is missing.\n\n") + bin, QMessageBox::Ok);
    w.LoadImage(cue);
    EXPECT_EQ(w.txt_Image->text(), cue);
    expectMessage(QStringLiteral("The BIN file is missing.\n\n") + bin, QMessageBox::Ok);
    w.btn_BurnClick();
    EXPECT_TRUE(w.pnl_Project->isVisible());
    EXPECT_FALSE(w.ImageRoad->JobRunning());
    // Only the reason stands in the log: nothing of a burn began.
    const QStringList lines = w.mem_MainLog->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("The BIN file is missing."))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(bin)) << lines[0].toStdString();
}

// Indexes out of order across tracks are named with their line when the
// sheet is chosen and when its burn is tried, before anything is prepared.
TEST_F(KilnprintTest, IndexesOutOfOrderAreNamedWithTheirLine)
{
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    TestFiles::makeFile(source.filePath(QStringLiteral("order.bin")), 2352 * 1000, 'o');
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("order.cue")),
                                             "FILE \"order.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:06:20\n"
                                             "  TRACK 02 AUDIO\n    INDEX 01 00:04:20\n");
    const QString why = QStringLiteral("Cue sheet line 5: indexes out of order: 00:04:20 comes after 00:06:20 on line 3");
    expectMessage(why, QMessageBox::Ok);
    w.LoadImage(cue);
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 30000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(why)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("lies outside"))) << log.toStdString();
    auto medium = recorder().medium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->sessions.empty());
}

// "-X" without "-B" leaves the window to its user: the sheet's problem is
// a box the user sees, not a line on standard error.
TEST_F(KilnprintTest, ExitFlagWithoutABurnShowsStartUpWarnings)
{
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("sheet.cue")),
                                             "FILE \"sheet.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    LetDriveDialogsRun();
    expectMessage(QStringLiteral("Unable to add CUE image. The BIN file is missing."), QMessageBox::Ok);
    Tfrm_Main &w = start({cue, QStringLiteral("E"), QStringLiteral("NO"), QStringLiteral("-X")});
    waitForStartUp();
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_FALSE(Seam::Script::messages().front().unattended);
    EXPECT_FALSE(closedAndFreed());
    EXPECT_TRUE(w.pnl_Project->isVisible());
    EXPECT_TRUE(w.mem_MainLog->toPlainText().isEmpty());
}

TEST_F(KilnprintTest, BurnWithoutAnImageAsksForOneThenWarns)
{
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    Seam::Script::answerFileDialog(QStringLiteral("dlg_Open_Image"), {});
    expectMessage(QStringLiteral("You must select the disc image before continue."), QMessageBox::Ok);
    w.btn_BurnClick();
    EXPECT_TRUE(w.pnl_Project->isVisible());
}

// The Options dialog of this program shows its burn settings only, and
// keeps Finalize under the image burner's own key.
TEST_F(KilnprintTest, OptionsShowOnlyTheBurnPage)
{
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    bool checked = false;
    Seam::Script::answerDialog(QStringLiteral("frm_Options"), [&](QDialog &d) {
        auto &o = static_cast<Tfrm_Options &>(d);
        EXPECT_TRUE(o.pageVisible(o.tab_Burn));
        for (QWidget *page : {o.tab_Boot, o.tab_ISO, o.tab_UDF, o.tab_Dates, o.tab_Labels})
            EXPECT_FALSE(o.pageVisible(page)) << page->objectName().toStdString();
        EXPECT_TRUE(o.chk_Finalize->isChecked()); // the image burner finalizes by default
        o.chk_Finalize->setChecked(false);
        o.txt_Copies->setText(QStringLiteral("3"));
        o.btn_OKClick();
        checked = true;
    });
    w.Options1Click();
    ASSERT_TRUE(checked);
    EXPECT_FALSE(w.Settings.Finalize);
    EXPECT_EQ(w.Settings.int_Copies, 3);
    const QByteArray text = readAll(AppFolders::settingsFilePath());
    EXPECT_TRUE(text.contains("FinalizeISO=0")) << text.toStdString();
    EXPECT_FALSE(text.contains("\nFinalize=")) << text.toStdString();
}

// Default sets this program's defaults (Finalize on, one copy, the cache
// as shown); an emptied number box is refused before anything changes.
TEST_F(KilnprintTest, OptionsDefaultAndARefusedNumber)
{
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nCache=256\nFinalizeISO=0\nVerify=1\n");
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    Seam::Script::answerDialog(QStringLiteral("frm_Options"), [&](QDialog &d) {
        auto &o = static_cast<Tfrm_Options &>(d);
        o.txt_Copies->setText(QStringLiteral("4"));
        o.Edit1->clear();
        Seam::Script::expectMessage(QStringLiteral("Cache"), QMessageBox::Ok);
        o.btn_OKClick();
        EXPECT_TRUE(o.isVisible()) << "the dialog stays open";
    });
    w.Options1Click();
    EXPECT_EQ(w.Settings.int_Copies, 1);
    EXPECT_EQ(w.Settings.Buffer, 256);
    EXPECT_FALSE(w.Settings.Finalize);

    Seam::Script::answerDialog(QStringLiteral("frm_Options"), [&](QDialog &d) {
        auto &o = static_cast<Tfrm_Options &>(d);
        o.txt_Copies->setText(QStringLiteral("7"));
        o.btn_DefaultClick();
        EXPECT_EQ(o.txt_Copies->text(), QStringLiteral("1"));
        EXPECT_EQ(o.Edit1->text(), QStringLiteral("256"));
        EXPECT_TRUE(o.chk_Finalize->isChecked());
        EXPECT_FALSE(o.chk_Verify->isChecked());
        o.btn_OKClick();
    });
    w.Options1Click();
    EXPECT_TRUE(w.Settings.Finalize);
    EXPECT_FALSE(w.Settings.Verify);
    EXPECT_EQ(w.Settings.Buffer, 256);
    const QByteArray text = readAll(AppFolders::settingsFilePath());
    EXPECT_TRUE(text.contains("FinalizeISO=1")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cache=256")) << text.toStdString();
}

// A stop asked for by the system while one of the window's dialogs or
// questions is open closes it unanswered, whatever its buttons say, and
// then the window: the options and about dialogs, the question before an
// erase, and the insert-disc dialog and the erase offer of a burn.
TEST_F(KilnprintTest, AStopClosesEveryDialogAndThenTheWindow)
{
    struct Case
    {
        const char *what;
        // The dialog run for real until it is closed; a message box when
        // empty, `box` a part of its text.
        QString dialog, box;
        std::function<void()> setUp;
        std::function<void(Tfrm_Main &)> open;
    };
    const auto usedRewritable = [this] {
        auto used = corvanth::engine::MediumState::blank(int(corvanth::engine::MediumCode::CD_RW));
        used.addSession(100, true, false);
        ASSERT_TRUE(recorder().insertMedium(used).ok());
    };
    const QString iso = makeIso();
    const auto burn = [iso](Tfrm_Main &w) {
        w.LoadImage(iso);
        w.btn_BurnClick();
    };
    const Case cases[] = {
        {"the options", QStringLiteral("frm_Options"), {}, {}, [](Tfrm_Main &w) { w.Options1Click(); }},
        {"the about dialog", QStringLiteral("frm_About"), {}, {}, [](Tfrm_Main &w) { w.About1Click(); }},
        {"the question before an erase", {}, QStringLiteral("will be erased."), usedRewritable,
         [](Tfrm_Main &w) { w.btn_EraseClick(); }},
        {"the erase offer of a burn", {}, QStringLiteral("is not empty."), usedRewritable, burn},
        {"the insert-disc dialog of a burn", QStringLiteral("frm_Insert"), {}, {}, burn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seam::Script::reset();
        LetDriveDialogsRun();
        ASSERT_TRUE(recorder().removeMedium().ok());
        if (c.setUp)
            c.setUp();
        Tfrm_Main &w = start({});
        waitForStartUp();
        if (c.dialog.isEmpty())
            Seam::Script::leaveMessageOpen(c.box);
        else
            runDialog(c.dialog);
        const StopWithPromptOpen::Outcome stop = StopWithPromptOpen::Run(
            StopWithPromptOpen::Shown(c.dialog), [&w] { w.ImageRoad->Stop(); }, [&] { c.open(w); });
        StopWithPromptOpen::ExpectAllClosed(stop, window);
    }
}
