// The UI seam as tests drive it: queued answers, recorded prompts, and the
// immediate failure of a prompt nobody expected.
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Captures the failures the seam reports, instead of failing the test, for
// the cases that provoke them on purpose.
class CapturedFailures
{
public:
    CapturedFailures()
        : m_previous(Seam::Script::failureHook())
    {
        Seam::Script::setFailureHook([this](const QString &d) { reports.append(d); });
    }
    ~CapturedFailures() { Seam::Script::setFailureHook(m_previous); }
    QStringList reports;

private:
    Seam::Script::FailureHook m_previous;
};

} // namespace

TEST(UiSeam, ScriptedMessageIsAnsweredAndRecordedAsShown)
{
    QWidget owner;
    Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::No);
    const auto answer = Seam::messageBox(&owner, u"Do you want to save your compilation?\rReally?"_s,
                                         QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(answer, QMessageBox::No);
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    const auto &m = Seam::Script::messages().front();
    EXPECT_EQ(m.title, u"Corvanth"_s);
    EXPECT_EQ(m.text, u"Do you want to save your compilation?\nReally?"_s);
    EXPECT_EQ(m.icon, QMessageBox::Question);
    EXPECT_EQ(m.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(m.answer, QMessageBox::No);
    EXPECT_TRUE(m.hadOwner);
}

TEST(UiSeam, UnexpectedMessageFailsAndTakesTheCancelAnswer)
{
    struct Case
    {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton expected;
    };
    const Case cases[] = {
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel},
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {QMessageBox::Ok, QMessageBox::Ok},
    };
    for (const Case &c : cases) {
        CapturedFailures failures;
        EXPECT_EQ(Seam::messageBox(nullptr, u"Surprise"_s, QMessageBox::Warning, c.buttons), c.expected);
        ASSERT_EQ(failures.reports.size(), 1);
        EXPECT_TRUE(failures.reports.front().contains(u"Surprise"_s));
    }
}

TEST(UiSeam, AnswersAreTakenInOrderAndAWrongOneIsReported)
{
    Seam::Script::expectMessage(u"first"_s, QMessageBox::Yes);
    Seam::Script::expectMessage(u"second"_s, QMessageBox::Ok);
    {
        CapturedFailures failures;
        // The second box comes first: the queue's head does not match it.
        EXPECT_EQ(Seam::messageBox(nullptr, u"second"_s, QMessageBox::Information, QMessageBox::Ok), QMessageBox::Ok);
        EXPECT_EQ(failures.reports.size(), 1);
    }
    EXPECT_EQ(Seam::messageBox(nullptr, u"first"_s, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No),
              QMessageBox::Yes);
    EXPECT_EQ(Seam::messageBox(nullptr, u"second"_s, QMessageBox::Information, QMessageBox::Ok), QMessageBox::Ok);
    EXPECT_EQ(Seam::Script::pendingAnswers(), 0);
}

TEST(UiSeam, AnswerWithAButtonTheBoxLacksIsReported)
{
    CapturedFailures failures;
    Seam::Script::expectMessage(u"Unable"_s, QMessageBox::Yes);
    EXPECT_EQ(Seam::messageBox(nullptr, u"Unable to read file"_s, QMessageBox::Warning, QMessageBox::Ok),
              QMessageBox::Ok);
    EXPECT_EQ(failures.reports.size(), 1);
}

TEST(UiSeam, StandingAnswerServesEveryMatchAndUnusedAnswersAreReported)
{
    Seam::Script::expectMessage(u"Cancel the job"_s, QMessageBox::Yes, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Seam::messageBox(nullptr, u"Cancel the job?"_s, QMessageBox::Question,
                                   QMessageBox::Yes | QMessageBox::No),
                  QMessageBox::Yes);

    CapturedFailures failures;
    Seam::Script::expectMessage(u"never shown"_s, QMessageBox::Ok);
    Seam::Script::verifyDone();
    ASSERT_EQ(failures.reports.size(), 1);
    EXPECT_TRUE(failures.reports.front().contains(u"never shown"_s));
    EXPECT_EQ(Seam::Script::pendingAnswers(), 0);
}

TEST(UiSeam, AnsweredDialogRunsModallyAndIsFilledWhileShown)
{
    QDialog dialog;
    dialog.setObjectName(u"frm_Input"_s);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(u"Edit1"_s);
    bool wasVisible = false;
    Seam::Script::answerDialog(u"frm_Input"_s, [&](QDialog &d) {
        wasVisible = d.isVisible() && d.isModal();
        d.findChild<QLineEdit *>(u"Edit1"_s)->setText(u"New folder"_s);
        d.accept();
    });
    EXPECT_EQ(Seam::execDialog(&dialog), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(edit->text(), u"New folder"_s);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(UiSeam, DialogLeftOpenByItsAnswerIsRejected)
{
    QDialog dialog;
    dialog.setObjectName(u"frm_Options"_s);
    Seam::Script::answerDialog(u"frm_Options"_s, [](QDialog &) {});
    EXPECT_EQ(Seam::execDialog(&dialog), QDialog::Rejected);
}

// A slow dialog as the programs have them: its work starts from a timer
// once it is shown (the script's run), and it closes with 7 at its end.
struct SelfClosingDialog
{
    SelfClosingDialog()
    {
        dialog.setObjectName(u"frm_Prepare"_s);
        work.setSingleShot(true);
        work.setInterval(30);
        QObject::connect(&work, &QTimer::timeout, &dialog, [this] { dialog.done(7); });
        Seam::Script::runDialog(u"frm_Prepare"_s, [this](QDialog &) { work.start(); });
    }
    QDialog dialog;
    QTimer work;
};

TEST(UiSeam, RunDialogLetsTheDialogCloseItself)
{
    SelfClosingDialog slow;
    EXPECT_EQ(Seam::execDialog(&slow.dialog), 7);
}

// An opened dialog runs without a loop of its own: the call returns while
// it is shown, the caller's loop serves it, and its end is reported once.
TEST(UiSeam, OpenedDialogReturnsAtOnceAndReportsItsEnd)
{
    SelfClosingDialog slow;
    QList<int> results;
    Seam::openDialog(&slow.dialog, [&results](int result) { results << result; });
    EXPECT_TRUE(slow.dialog.isVisible());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(results, QList<int>{7});
    EXPECT_FALSE(slow.dialog.isVisible());
}

TEST(UiSeam, UnexpectedDialogIsRejectedWithoutShowing)
{
    CapturedFailures failures;
    QDialog dialog;
    dialog.setObjectName(u"frm_Erase"_s);
    EXPECT_EQ(Seam::execDialog(&dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(failures.reports.size(), 1);
    EXPECT_TRUE(failures.reports.front().contains(u"frm_Erase"_s));
}

TEST(UiSeam, FileAndColourDialogsTakeTheirAnswersOrCancel)
{
    Seam::Script::answerFileDialog(u"od_Open"_s, {u"/tmp/a.cvfl"_s});
    Seam::Script::answerColorDialog(u"od_Color"_s, QColor(1, 166, 171));
    EXPECT_EQ(Seam::getOpenFileName(nullptr, u"od_Open"_s, {}, {}, {}), u"/tmp/a.cvfl"_s);
    EXPECT_EQ(Seam::getColor(nullptr, u"od_Color"_s, Qt::red), QColor(1, 166, 171));

    Seam::Script::answerFileDialog(u"sd_Save"_s, {});
    EXPECT_TRUE(Seam::getSaveFileName(nullptr, u"sd_Save"_s, {}, {}, {}).isEmpty());

    CapturedFailures failures;
    EXPECT_FALSE(Seam::getColor(nullptr, u"od_Color"_s, Qt::red).isValid());
    EXPECT_EQ(failures.reports.size(), 1);
}

TEST(UiSeam, GuardTurnsAnEscapedErrorIntoAnErrorBox)
{
    Seam::Script::expectMessage(u"'abc' is not a valid integer value"_s, QMessageBox::Ok);
    bool after = false;
    const bool ok = Seam::runGuarded(nullptr, [&] {
        throw std::runtime_error("'abc' is not a valid integer value");
        after = true;
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(after);
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_EQ(Seam::Script::messages().front().icon, QMessageBox::Critical);

    EXPECT_TRUE(Seam::runGuarded(nullptr, [] {}));
}

TEST(UiSeam, DesktopActionsAreRecordedNotPerformed)
{
    Seam::shellOpen(u"/opt/corvanth/corvanth.chm"_s);
    Seam::Script::setStartProgramResult(false);
    EXPECT_FALSE(Seam::startProgram(u"/opt/corvanth/corvanth"_s, {u"-x"_s}));
    EXPECT_FALSE(Seam::activateLauncherWindow());
    EXPECT_TRUE(Seam::setKeepAwake(true));

    const auto opens = Seam::Script::actions(Seam::Script::DesktopAction::ShellOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].target, u"/opt/corvanth/corvanth.chm"_s);
    const auto starts = Seam::Script::actions(Seam::Script::DesktopAction::StartProgram);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, QStringList{u"-x"_s});
    const auto awake = Seam::Script::actions(Seam::Script::DesktopAction::KeepAwake);
    ASSERT_EQ(awake.size(), 1u);
    EXPECT_EQ(awake[0].value, 1);
}

TEST(UiSeam, BoxLeftOpenRunsItsLoopUntilDismissedUnanswered)
{
    QWidget owner;
    Seam::Script::leaveMessageOpen(u"want to cancel"_s);
    bool openInside = false;
    bool dialogDismissed = false;
    QTimer::singleShot(0, &owner, [&] {
        openInside = Seam::promptOpen();
        // A dialog run inside the box's loop closes with it, innermost first.
        QDialog inner;
        inner.setObjectName(u"frm_Insert"_s);
        Seam::Script::runDialog(u"frm_Insert"_s, [](QDialog &) { Seam::dismissPrompts(); });
        dialogDismissed = Seam::execDialog(&inner) == QDialog::Rejected;
    });
    const auto answer = Seam::messageBox(&owner, u"Are you sure you want to cancel?"_s, QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(openInside);
    EXPECT_TRUE(dialogDismissed);
    EXPECT_EQ(answer, QMessageBox::No);
    EXPECT_FALSE(Seam::promptOpen());
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_EQ(Seam::Script::messages().front().answer, QMessageBox::No);

    // Dismissed for the rest of the run: later prompts answer at once, unshown.
    Seam::dismissPrompts(true);
    EXPECT_EQ(Seam::messageBox(&owner, u"Insert a disc"_s, QMessageBox::Question,
                               QMessageBox::Ok | QMessageBox::Cancel),
              QMessageBox::Cancel);
    QDialog later;
    later.setObjectName(u"frm_Options"_s);
    EXPECT_EQ(Seam::execDialog(&later), QDialog::Rejected);
}

namespace {

// Dialogs that refuse their user's ways out, as some of ours do: one
// without a Cancel, one that waits for its OK after it showed errors, one
// whose close box only asks its work to stop.
class NoCancel : public QDialog
{
public:
    void reject() override {}
};

class WaitsForOk : public QDialog
{
public:
    void done(int) override {}
};

class IgnoresClose : public QDialog
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

// A dismissal (a stop of the program) closes every dialog whatever its
// buttons say: its modal run returns, Rejected, and even a dialog that
// accepts on its way out counts as dismissed.
TEST(UiSeam, ADismissalClosesDialogsThatRefuseTheirUsersWaysOut)
{
    struct Case
    {
        const char *what;
        std::function<QDialog *()> make;
        // Accepts in the frame that was running when it was closed, as a
        // scan that ends does.
        bool acceptsAfter = false;
    };
    const Case cases[] = {
        {"no Cancel", [] { return new NoCancel; }},
        {"waits for its OK", [] { return new WaitsForOk; }},
        {"ignores its close", [] { return new IgnoresClose; }},
        {"accepts after its close", [] { return new QDialog; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QDialog> dialog(c.make());
        dialog->setObjectName(u"frm_Refusing"_s);
        bool stillOpen = false;
        // Only for a dialog the dismissal did not close: the test goes on.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, dialog.get(), [&, d = dialog.get()] {
            stillOpen = d->isVisible();
            d->QDialog::done(QDialog::Accepted);
        });
        Seam::Script::runDialog(u"frm_Refusing"_s, [&](QDialog &d) {
            Seam::dismissPrompts();
            if (c.acceptsAfter)
                d.accept();
            rescue.start(10000);
        });
        EXPECT_EQ(Seam::execDialog(dialog.get()), QDialog::Rejected);
        EXPECT_FALSE(stillOpen) << "the dismissal left the dialog open";
        EXPECT_FALSE(Seam::promptOpen());
    }
}

TEST(UiSeam, UnattendedBoxesAreReportedWhileTheRunSaysSo)
{
    QStringList reported;
    bool unattended = true;
    Seam::setUnattended([&] { return unattended; }, [&](const QString &text) { reported.append(text); });
    Seam::Script::expectMessage(u"no disc"_s, QMessageBox::Ok);
    Seam::Script::expectMessage(u"settings"_s, QMessageBox::Ok);
    Seam::showError(nullptr, u"There is no disc\rin the drive."_s);
    unattended = false;
    Seam::showError(nullptr, u"The settings could not be saved"_s);
    Seam::setUnattended({}, {});
    EXPECT_EQ(reported, QStringList{u"There is no disc\nin the drive."_s});
    // The record tells a box nobody saw from one shown.
    const auto &shown = Seam::Script::messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].unattended);
    EXPECT_FALSE(shown[1].unattended);
}
