// Disc reading, insert-disc and erase dialogs, and the erase, close-session
// and eject commands, against virtual recorders.
#include "drivesfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/drives/runform.h"
#include "common/drives/tfrm_erase.h"
#include "common/drives/tfrm_insert.h"
#include "common/drives/tfrm_readdisc.h"
#include "platform/uiseamscript.h"

using namespace drivestest;

class DiscDialogs : public DrivesFixture
{
public:
    // `message`, when given, is the text of an error the scan is to show.
    void readDisc(const QString &message = {})
    {
        Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"), [](QDialog &d) {
            EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("pnl_Scan"))->text(),
                      QStringLiteral("Gathering information, please wait..."));
        });
        if (!message.isEmpty())
            Seam::Script::expectMessage(message, QMessageBox::Ok);
        RunForm(frm_ReadDisc, &window());
        EXPECT_EQ(frm_ReadDisc, nullptr);
    }
};

TEST_F(DiscDialogs, ReadingGivesPresenceAndDiscClass)
{
    struct Case
    {
        const char *name;
        int code; // -1: empty tray
        bool noDisc;
        int discClass;
    };
    const std::vector<Case> cases = {
        {"empty tray", -1, true, 1},          {"CD-R", mtcCD_R, false, 1},
        {"DVD+R", mtcDVD_PLUS_R, false, 2},   {"DVD-RAM", mtcDVD_RAM, false, 2},
        {"DVD-R DL", mtcDVD_MRDL, false, 2},  {"BD-R", mtcBluray_R, false, 3},
        {"HD DVD-RW DL", mtcHD_DVD_RW_DL, false, 3},
    };
    addDrive('E');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code < 0)
            ASSERT_TRUE(recorder().removeMedium().ok());
        else
            insert(MediumState::blank(c.code));
        window().Drives.sdk_NoDisc = !c.noDisc;
        window().Drives.IsItDVD = 0;
        readDisc();
        EXPECT_EQ(window().Drives.sdk_NoDisc, c.noDisc);
        EXPECT_EQ(window().Drives.IsItDVD, c.discClass);
    }
}

TEST_F(DiscDialogs, AnEngineErrorReadsAsNoDisc)
{
    addDrive('E');
    insert(MediumState::blank(mtcDVD_PLUS_R));
    window();
    // The drive's medium record cannot be read any more.
    QFile conf(QString::fromStdString(recorder().dir()) + QStringLiteral("/medium.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write("typeCode=not a number\nsessions=x\n");
    conf.close();
    // Not silently "no disc": the state's damage is shown with its reason.
    readDisc(QStringLiteral("cannot be read: the key \"type\" is missing"));
    EXPECT_TRUE(window().Drives.sdk_NoDisc);
    EXPECT_EQ(window().Drives.IsItDVD, 1);
    EXPECT_EQ(window().burner->LastError(), corvanth::engine::derr::BadState);
}

TEST_F(DiscDialogs, DiscClassBoundaries)
{
    const std::vector<std::pair<int, int>> table = {{0, 1}, {1, 1}, {3, 1}, {4, 2}, {17, 2},
                                                    {18, 3}, {27, 3}, {28, 1}, {255, 1}};
    for (const auto &[code, cls] : table)
        EXPECT_EQ(Tfrm_ReadDisc::DiscClass(code), cls) << code;
}

TEST_F(DiscDialogs, InsertOpensTheTrayOnceAndAnswersOkOrCancel)
{
    addDrive('D');
    addDrive('E');
    insert(MediumState::blank(mtcCD_R), 'E');
    ASSERT_TRUE(recorder('E').setTrayLocked(true).ok());
    window().cb_Drive->setCurrentIndex(1);

    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ASSERT_TRUE(recorder('E').closeTray().ok());
        window().Drives.ModalOK = !ok;
        Seam::Script::runDialog(QStringLiteral("frm_Insert"), [ok, this](QDialog &d) {
            auto *cancel = d.findChild<QPushButton *>(QStringLiteral("btn_Cancel"));
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Waiting for disc [E:]"));
            EXPECT_FALSE(cancel->isEnabled());
            // Esc before the tray command has returned does nothing.
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());
            if (!QTest::qWaitFor([&] { return cancel->isEnabled(); }, 30000)) {
                ADD_FAILURE() << "Cancel stayed disabled";
                d.reject();
                return;
            }
            EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("lbl_Media"))->text(), QStringLiteral("Please insert a disc.\n\nDVD"));
            EXPECT_TRUE(recorder('E').trayOpen());
            EXPECT_FALSE(recorder('E').trayLocked());
            EXPECT_FALSE(recorder('D').trayOpen());
            if (ok)
                QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        RunForm(frm_Insert, &window(), [](Tfrm_Insert &f) {
            f.lbl_Message->setText(QStringLiteral("There is no disc in the drive."));
            f.lbl_Media->setText(QStringLiteral("Please insert a disc.\r\rDVD"));
        });
        EXPECT_EQ(window().Drives.ModalOK, ok);
    }
}

TEST_F(DiscDialogs, EraseElapsedTime)
{
    EXPECT_EQ(Tfrm_Erase::ElapsedText(0), QStringLiteral("00:00"));
    EXPECT_EQ(Tfrm_Erase::ElapsedText(59), QStringLiteral("00:59"));
    EXPECT_EQ(Tfrm_Erase::ElapsedText(60), QStringLiteral("01:00"));
    EXPECT_EQ(Tfrm_Erase::ElapsedText(61 * 60 + 5), QStringLiteral("61:05"));
}

TEST_F(DiscDialogs, EraseDialogShowsTheTicksAndClosesOnEraseDone)
{
    addDrive('E');
    FaultPlan slow;
    slow.eraseSeconds = 1.5;
    setFaults(slow);
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick" : "full");
        MediumState rw = MediumState::blank(mtcDVD_PLUS_RW);
        rw.addSession(1000, false, false);
        insert(rw);
        // A text left from an earlier erase: the done event must replace it.
        window().Drives.str_EraseError = QStringLiteral("stale");
        const QString message = quick ? QStringLiteral("Erasing disc, please wait...")
                                      : QStringLiteral("Formatting disc, please wait...");
        int ticks = 0;
        Seam::Script::runDialog(QStringLiteral("frm_Erase"), [&](QDialog &d) {
            auto *panel = d.findChild<QLabel *>(QStringLiteral("pnl_Main"));
            EXPECT_EQ(panel->text(), message + QStringLiteral(" 00:00"));
            auto *timer = d.findChild<QTimer *>(QStringLiteral("Timer1"));
            QObject::connect(timer, &QTimer::timeout, &d, [&] { ++ticks; });
            timer->setInterval(5);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 61; }, 30000)) << ticks << " ticks";
            timer->stop();
            EXPECT_EQ(panel->text(), message + QLatin1Char(' ') + Tfrm_Erase::ElapsedText(ticks));
        });
        QElapsedTimer clock;
        clock.start();
        RunForm(frm_Erase, &window(), [quick](Tfrm_Erase &f) { f.QuickErase = quick; });
        // Closed by the erase-done event, not before.
        EXPECT_GE(clock.elapsed(), 1400);
        EXPECT_EQ(window().Drives.str_EraseError, QString());
        EXPECT_EQ(recorder().medium()->status(), DiscStatus::Empty);
    }
}

TEST_F(DiscDialogs, EraseDoneWithoutDialogOnlyKeepsTheText)
{
    addDrive('E');
    window().sdk_BurnerEraseDone(QStringLiteral("Medium error"));
    EXPECT_EQ(window().Drives.str_EraseError, QStringLiteral("Medium error"));
}

class EraseCommand : public DiscDialogs
{
};

TEST_F(EraseCommand, RefusesWithoutDiscAndOnWriteOnceMedia)
{
    addDrive('E');
    window();
    Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
    Seam::Script::expectMessage(QStringLiteral("There is no disc in the drive."), QMessageBox::Ok);
    EXPECT_FALSE(window().EraseDisc());

    insert(MediumState::blank(mtcCD_R));
    Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
    Seam::Script::expectMessage(QStringLiteral("The disc is not erasable."), QMessageBox::Ok);
    EXPECT_FALSE(window().EraseDisc());
    const auto &shown = Seam::Script::messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].icon, QMessageBox::Critical);
}

TEST_F(EraseCommand, CancelLeavesTheDiscAlone)
{
    addDrive('E');
    MediumState rw = MediumState::blank(mtcCD_RW);
    rw.addSession(500, false, false);
    insert(rw);
    Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
    Seam::Script::expectMessage(QStringLiteral("The disc in the drive \"E:\" will be erased.\n"
                                               "Erasing the disc will cause all data on it to be lost.\n\n"
                                               "Click OK to erase the disc, or Cancel to return."),
                                QMessageBox::Cancel);
    EXPECT_FALSE(window().EraseDisc());
    EXPECT_EQ(recorder().medium()->sessions.size(), 1u);
    EXPECT_TRUE(Seam::Script::actions(Seam::Script::DesktopAction::Dismount).empty());
}

TEST_F(EraseCommand, SuccessAndFailureAreReported)
{
    addDrive('E');
    struct Case
    {
        const char *name;
        QString failText;
        QString shown;
        QMessageBox::Icon icon;
    };
    const std::vector<Case> cases = {
        {"success", QString(), QStringLiteral("Disc erased successfully."), QMessageBox::Information},
        {"failure", QStringLiteral("Erase failed: medium error 03/31/00"), QStringLiteral("Erase failed: medium error 03/31/00"),
         QMessageBox::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seam::Script::reset();
        FaultPlan faults;
        faults.eraseFailText = c.failText.toStdString();
        setFaults(faults);
        MediumState rw = MediumState::blank(mtcBluray_RE);
        rw.addSession(2000, false, false);
        insert(rw);
        Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
        Seam::Script::expectMessage(QStringLiteral("will be erased."), QMessageBox::Ok);
        Seam::Script::runDialog(QStringLiteral("frm_Erase"));
        Seam::Script::expectMessage(c.shown, QMessageBox::Ok);
        // Ran, failed or not.
        EXPECT_TRUE(window().EraseDisc());
        const auto &shown = Seam::Script::messages();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, c.shown);
        EXPECT_EQ(shown[1].icon, c.icon);
        EXPECT_EQ(window().Drives.str_EraseError, c.failText);
        // The drive is dismounted whatever the outcome.
        const auto dismounts = Seam::Script::actions(Seam::Script::DesktopAction::Dismount);
        ASSERT_EQ(dismounts.size(), 1u);
        EXPECT_EQ(recorder().medium()->sessions.empty(), c.failText.isEmpty());
        Seam::Script::verifyDone();
    }
}

TEST_F(EraseCommand, CloseSessionAndEject)
{
    addDrive('E');
    MediumState open = MediumState::blank(mtcCD_R);
    open.addSession(700, false, false);
    insert(open);

    Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
    Seam::Script::expectMessage(QStringLiteral("Last session will be finalized.\n\nClick OK to continue, or Cancel to return."),
                                QMessageBox::Ok);
    Seam::Script::expectMessage(QStringLiteral("Session closed successfully."), QMessageBox::Ok);
    window().Closesession1Click();
    EXPECT_EQ(recorder().medium()->status(), DiscStatus::Complete);

    // Nothing left to close: the engine's reason follows the message.
    Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
    Seam::Script::expectMessage(QStringLiteral("finalized"), QMessageBox::Ok);
    Seam::Script::expectMessage(QStringLiteral("Cannot close last session.\n"), QMessageBox::Ok);
    window().Closesession1Click();
    EXPECT_EQ(Seam::Script::messages().back().icon, QMessageBox::Critical);
    EXPECT_NE(Seam::Script::messages().back().text, QStringLiteral("Cannot close last session.\n"));

    // Eject opens the tray and reads the drive again: no disc, fixed speeds.
    ASSERT_TRUE(recorder().setTrayLocked(true).ok());
    window().cb_Disc->addItems({QStringLiteral("CD 700MB"), QStringLiteral("DVD 4.7GB")});
    window().cb_Disc->setCurrentIndex(0);
    window().Drives.sdk_NoDisc = false;
    Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
    window().EjectDisc1Click();
    EXPECT_TRUE(recorder().trayOpen());
    EXPECT_TRUE(window().Drives.sdk_NoDisc);
    EXPECT_EQ(window().cb_WriteSpeed->itemText(0), QStringLiteral("52x"));
}
