// The UI seam as tests drive it: queued answers, recorded prompts, and the
// immediate failure of a prompt nobody expected.
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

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

TEST(UiSeam, RunDialogLetsTheDialogCloseItself)
{
    QDialog dialog;
    dialog.setObjectName(u"frm_Prepare"_s);
    // Slow dialogs start their work from a timer once shown and close at its end.
    QTimer work;
    work.setSingleShot(true);
    work.setInterval(30);
    QObject::connect(&work, &QTimer::timeout, &dialog, [&dialog] { dialog.done(7); });
    Seam::Script::runDialog(u"frm_Prepare"_s, [&work](QDialog &) { work.start(); });
    EXPECT_EQ(Seam::execDialog(&dialog), 7);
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
