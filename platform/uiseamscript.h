#pragma once
// Scripting of the UI seam for tests (only active with CORVANTH_TEST_MODE).
//
// A test queues the prompts it expects, in order, before it triggers them:
//
//   Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::No);
//   Seam::Script::answerDialog(u"frm_Input"_s, [](QDialog &d) {
//       d.findChild<QLineEdit *>(u"Edit1"_s)->setText(u"New"_s);
//       d.accept();
//   });
//
// Each prompt takes the first queued answer. A prompt that finds no answer,
// or whose answer was queued for another kind, name or text, is unexpected:
// the failure hook (the shared test main installs one that calls ADD_FAILURE)
// is called with a description and the prompt returns its cancel answer at
// once. Desktop actions (shell open, program start, shutdown, keep-awake,
// taskbar, dismount) are only recorded; tests read them from the log below.
//
// Thread: user-interface thread only, like the seam itself.
#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;

namespace Seam::Script {

// Called for every unexpected prompt, and by verifyDone() for answers that
// were queued but never used.
using FailureHook = std::function<void(const QString &description)>;
void setFailureHook(FailureHook hook);
FailureHook failureHook();

// Message boxes. `textContains` must occur in the shown text (after carriage
// returns were turned into line breaks); an empty one matches any text.
// `times` answers that many boxes in a row; -1 answers every further match
// (such an answer is never reported as unused).
void expectMessage(const QString &textContains, QMessageBox::StandardButton answer, int times = 1);
// As expectMessage, once, but `whileShown` runs while the box is open, before
// the answer (it may run the event loop, as the box's modal run would): an
// answer that comes late.
void expectMessageAfter(const QString &textContains, QMessageBox::StandardButton answer,
                        std::function<void()> whileShown);

// As expectMessage, but the box is really shown and its modal loop runs
// until the program itself closes it (Seam::dismissPrompts); the test never
// answers. The recorded answer is the one the box then gave.
void leaveMessageOpen(const QString &textContains);

// Modal runs of our own dialogs, matched by the dialog's objectName.
// answerDialog: `act` runs once the dialog is shown inside its modal run; it
// fills controls and usually calls accept() or reject(). A dialog still open
// after `act` returns is rejected, so a test never hangs on it.
void answerDialog(const QString &objectName, std::function<void(QDialog &)> act);
// runDialog: as answerDialog, but the dialog then keeps running until it
// closes itself (dialogs that do their work from a timer and close when it
// ends). A test timeout guards against one that never closes.
void runDialog(const QString &objectName, std::function<void(QDialog &)> act = {});
// runDialog for every further run of the dialog that the queue's head does
// not answer (never reported as unused): for a dialog a fixture always lets
// run, whatever else a test queues.
void runDialogAlways(const QString &objectName);

// File, folder and colour dialogs, matched by the objectName given to the
// seam call. An empty text or invalid colour answers "cancelled".
void answerFileDialog(const QString &objectName, const QStringList &paths);
// A save dialog answered with a name and the file type chosen in it (one
// entry of the dialog's filter, as the caller wrote it).
void answerSaveDialog(const QString &objectName, const QString &path, const QString &selectedFilter);
void answerColorDialog(const QString &objectName, const QColor &color);
// As leaveMessageOpen for a file, folder or colour dialog: shown for
// real, named `objectName`, until the program itself closes it; it then
// chose nothing.
void leaveFileDialogOpen(const QString &objectName);
void leaveColorDialogOpen(const QString &objectName);

// Results the recorded desktop actions return (defaults in brackets).
void setShellOpenResult(bool ok);          // [true]
void setStartProgramResult(bool ok);       // [true]
void setLauncherWindowFound(bool found);   // [false]
void setDismountResult(bool ok);           // [true]
// What a shutdown request answers; the system is never asked either way.
void setShutdownAccepted(bool accepted);   // [false]

// What the seam showed or did, in order.
struct ShownMessage
{
    QString title;
    QString text; // as shown: carriage returns already line breaks
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    bool hadOwner = false;
    // Nobody saw it: the run was unattended, and the text went to its log.
    bool unattended = false;
};
const std::vector<ShownMessage> &messages();

struct DesktopAction
{
    enum Kind { ShellOpen, StartProgram, ActivateLauncher, Shutdown, KeepAwake, TaskbarState, TaskbarValue,
                Dismount, Dialog };
    Kind kind;
    QString target;       // path, program, volume or dialog objectName
    QStringList arguments;
    qint64 value = 0;     // keep-awake 1/0, taskbar state, taskbar value
    qint64 total = 0;     // taskbar total
};
const std::vector<DesktopAction> &actions();
// Only the actions of one kind, in order.
std::vector<DesktopAction> actions(DesktopAction::Kind kind);

// Number of queued answers not used yet.
int pendingAnswers();
// Reports every unused answer (except "every further" ones) through the
// failure hook and clears the queue.
void verifyDone();
// Forgets queued answers, recorded messages and actions and the results set
// above. The shared test main calls it before every test.
void reset();

} // namespace Seam::Script
