// The window commands of the data disc program: About, Help, Return to
// Welcome Screen and Exit.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "datacompiler/ledgerine/tests/ledgerinefixture.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;
using Seam::Script::DesktopAction;

TEST_F(LedgerineWindowTest, AboutRunsTheAboutBoxModally)
{
    Tfrm_Main &w = start();
    QString caption;
    Seam::Script::answerDialog(u"frm_About"_s, [&](QDialog &about) {
        caption = about.windowTitle();
        EXPECT_EQ(about.parentWidget(), &w);
        about.accept();
    });
    w.About1->trigger();
    EXPECT_EQ(caption, u"About"_s);
    EXPECT_EQ(w.findChildren<QDialog *>().size(), 0) << "the box is freed after its run";
    EXPECT_TRUE(w.isVisible());
}

// Help opens the suite's documentation beside the program through the
// desktop; where it is missing, or nothing opens it, the user is told where
// it should be.
TEST_F(LedgerineWindowTest, HelpOpensTheDocumentationOrSaysWhereItIsMissing)
{
    Tfrm_Main &w = start();
    Seam::Script::expectMessage(u"The documentation of Corvanth is not installed"_s, QMessageBox::Ok);
    w.Help2->trigger();
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_TRUE(Seam::Script::messages()[0].text.contains(AppFolders::programFolder() + u"README.md"_s))
        << Seam::Script::messages()[0].text.toStdString();
    EXPECT_EQ(Seam::Script::messages()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(Seam::Script::actions(DesktopAction::ShellOpen).empty());

    programFile(u"README.md"_s, "# Corvanth\n");
    w.Help2->trigger();
    const auto opened = Seam::Script::actions(DesktopAction::ShellOpen);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].target, AppFolders::programFolder() + u"README.md"_s);
    EXPECT_EQ(Seam::Script::messages().size(), 1u) << "no second warning";

    // The opener fails after it started: the user still learns where the
    // documentation is.
    Seam::Script::setShellOpenResult(false);
    Seam::Script::expectMessage(u"No program of this desktop opened the documentation"_s, QMessageBox::Ok);
    w.Help2->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return Seam::Script::messages().size() == 2u; }, 5000));
    EXPECT_TRUE(Seam::Script::messages()[1].text.contains(AppFolders::programFolder() + u"README.md"_s))
        << Seam::Script::messages()[1].text.toStdString();
}

// Return to Welcome Screen brings the launcher back and closes the window in
// every case, also after the warning.
TEST_F(LedgerineWindowTest, ReturnToWelcomeScreenReachesTheLauncherAndCloses)
{
    struct Case
    {
        const char *name;
        bool windowFound;
        bool launcherPresent;
        DesktopAction::Kind expected;
    };
    const Case cases[] = {
        {"launcher window open", true, false, DesktopAction::ActivateLauncher},
        {"launcher file beside the program", false, true, DesktopAction::StartProgram},
        {"no launcher at all", false, false, DesktopAction::ActivateLauncher},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seam::Script::reset();
        LetDriveDialogsRun();
        QFile::remove(AppFolders::launcherPath());
        if (c.launcherPresent)
            programFile(QFileInfo(AppFolders::launcherPath()).fileName(), "#!/bin/sh\n");
        Seam::Script::setLauncherWindowFound(c.windowFound);
        const bool warns = !c.windowFound && !c.launcherPresent;
        if (warns)
            Seam::Script::expectMessage(u"Unable to launch the Welcome Screen."_s, QMessageBox::Ok);

        Tfrm_Main &w = start();
        w.ReturntoWelcomeScreen1->trigger();
        EXPECT_TRUE(closedAndFreed());
        EXPECT_EQ(Seam::Script::messages().size(), warns ? 1u : 0u);
        EXPECT_FALSE(Seam::Script::actions(c.expected).empty());
        const auto started = Seam::Script::actions(DesktopAction::StartProgram);
        if (c.launcherPresent) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0].target, AppFolders::launcherPath());
        } else {
            EXPECT_TRUE(started.empty());
        }
    }
}

TEST_F(LedgerineWindowTest, AltBackspaceReturnsToTheLauncher)
{
    Seam::Script::setLauncherWindowFound(true);
    Tfrm_Main &w = start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Seam::Script::actions(DesktopAction::ActivateLauncher).size(), 1u);
    EXPECT_TRUE(closedAndFreed());
}

TEST_F(LedgerineWindowTest, ExitClosesTheWindowAndSavesItsSettings)
{
    Tfrm_Main &w = start();
    w.Exit1->trigger();
    EXPECT_TRUE(closedAndFreed());
    EXPECT_TRUE(settingsBytes().startsWith("[DataCD]\n"));
}

namespace {

// A window whose program supplies an add dialog.
class WindowWithAddDialog : public Tfrm_Main
{
protected:
    QDialog *CreateAddDialog() override
    {
        auto *dialog = new QDialog(this);
        dialog->setObjectName(u"frm_Add"_s);
        return dialog;
    }
};

} // namespace

// The Add button, the empty-list note and both Add Files items run the
// program's add dialog; its form variable is set only during the run.
TEST_F(LedgerineWindowTest, AddCommandsRunTheAddDialog)
{
    window = new WindowWithAddDialog;
    Tfrm_Main &w = start();
    ASSERT_TRUE(w.pnl_Note->isVisible());
    const std::function<void()> triggers[] = {
        [&] { QTest::mouseClick(w.btn_Add, Qt::LeftButton); },
        [&] { QTest::mouseClick(w.lbl_Note, Qt::LeftButton); },
        [&] { w.AddFiles1->trigger(); },
        [&] { w.AddFiles2->trigger(); },
    };
    int runs = 0;
    for (const auto &trigger : triggers) {
        Seam::Script::answerDialog(u"frm_Add"_s, [&](QDialog &dialog) {
            EXPECT_EQ(w.frm_Add, &dialog);
            ++runs;
            dialog.accept();
        });
        trigger();
        EXPECT_EQ(w.frm_Add, nullptr);
    }
    EXPECT_EQ(runs, 4);
    EXPECT_TRUE(w.findChildren<QDialog *>().isEmpty()) << "each dialog is freed after its run";
}
