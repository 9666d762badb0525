#pragma once
// The one door to everything that would block on a window or reach the
// desktop: message boxes, file/folder/colour dialogs, modal runs of our own
// dialogs, shell open, the launcher, shutdown, keep-awake, taskbar progress and
// volume dismount.
//
// Contract: every function is called on the user-interface thread. In an
// ordinary run each one does the real thing. When CORVANTH_TEST_MODE is set
// (the shared test main sets it) nothing reaches the desktop: prompts take the
// answers a test queued with Seam::Script (platform/uiseamscript.h), desktop
// actions are recorded instead of performed, and a prompt nobody expected
// reports a failure through the installed hook and returns its cancel answer
// at once, so no test ever waits on a window. Shutdown never reaches the system.
#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace Seam {

// The title every message box carries.
QString messageTitle();

// Shows a message box titled "Corvanth" with the given icon and buttons,
// owned by `owner` (may be null). Single carriage returns in `text` (the
// programs build multi-line texts that way) are shown as line breaks.
// Returns the button pressed; closing the box counts as its escape button
// (Cancel, else No, else the only button).
QMessageBox::StandardButton messageBox(QWidget *owner, const QString &text, QMessageBox::Icon icon,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Short forms for the common boxes: one OK button.
void showInformation(QWidget *owner, const QString &text);
void showWarning(QWidget *owner, const QString &text);
void showError(QWidget *owner, const QString &text);

// File and folder dialogs. An empty result means the user cancelled.
// `objectName` names the dialog for tests ("od_Open", "sd_Save", ...).
QString getOpenFileName(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir,
                        const QString &filter);
QStringList getOpenFileNames(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir,
                             const QString &filter);
// `selectedFilter`, when given, receives the file type the user chose.
QString getSaveFileName(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir,
                        const QString &filter, QString *selectedFilter = nullptr);
QString getExistingDirectory(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir);

// Colour dialog. Returns an invalid QColor when the user cancelled.
QColor getColor(QWidget *owner, const QString &objectName, const QColor &initial);

// Runs `dialog` modally; use instead of QDialog::exec(). Returns the
// dialog's result code (QDialog::Accepted / Rejected or a done() value).
// The dialog is not deleted here; the caller owns it.
int execDialog(QDialog *dialog);

// Opens `dialog` window-modal without a loop of its own and returns at
// once; `finished` runs with its result code once it has closed. For a
// dialog shown while the caller's steps go on in the window's own loop (a
// job's Prepare). Scripted as execDialog is; the dialog is not deleted here.
void openDialog(QDialog *dialog, std::function<void(int)> finished);

// Opens a file or web address with the desktop's opener and returns at
// once. When the opener cannot be started or reports that it failed,
// `onFailure` runs later with the reason, while `context` lives. In test
// mode the request is recorded, and a scripted failure
// (Script::setShellOpenResult(false)) reaches `onFailure` the same way.
void shellOpen(const QString &pathOrUrl, QObject *context = nullptr,
               std::function<void(const QString &reason)> onFailure = {});

// Starts a program detached (the launcher). Returns whether it started.
bool startProgram(const QString &program, const QStringList &arguments = {});

// Brings an already running launcher window to the front. Linux desktops
// offer no portable way to raise another process's window, so this returns
// false outside tests and the caller starts the launcher instead.
bool activateLauncherWindow();

// Ends the desktop session and powers off. Returns whether the system
// accepted the request; when it did not, `reason` (if given) says why. When
// CORVANTH_TEST_MODE is set the system is never asked: the request is
// recorded and answered as the script says (refused by default).
bool shutdownSystem(QString *reason = nullptr);

// Keeps the system from sleeping while `on` (a logind inhibitor lock held
// until switched off). Returns whether the request took effect.
bool setKeepAwake(bool on);

// Taskbar-button progress of `window`'s application (the LauncherEntry
// signal understood by Unity, KDE and docks). `state` uses the Windows
// taskbar numbers: 0 none, 1 indeterminate, 2 normal, 4 error, 8 paused.
bool taskbarAvailable();
void taskbarSetState(QWidget *window, int state);
void taskbarSetValue(QWidget *window, quint64 value, quint64 total);

// Unmounts the volume of a drive: `volume` is a mount point or a block
// device. Returns success; callers ignore a failure.
bool dismountVolume(const QString &volume);

// True when CORVANTH_TEST_MODE is set in the environment.
bool testMode();

// Whether the modal loop of a prompt (a message box or a dialog run through
// this seam) is on the stack. A window is never freed while one runs: the
// prompt's box or dialog is its child, and the loop returns into its frames.
bool promptOpen();
// Closes every open prompt as unanswered: a message box gives the answer of
// a box closed without a choice, a dialog Rejected. Their loops return once
// control gets back to them. With `later` set, every later prompt of the
// run gets that answer at once, without being shown (a run that must end
// without waiting on anyone, such as one told by the system to stop).
void dismissPrompts(bool later = false);
// For a run that closes itself, where nobody is there to press a button:
// while `active` says true, a message box is not shown; its text goes to
// `report` (the job's log and standard error; standard error without one),
// and it gives the answer of a box closed without a choice at once; file,
// folder and colour dialogs
// are cancelled unshown. Our own dialogs still run (most close themselves). Under CORVANTH_TEST_MODE the scripted answer is still taken,
// so tests see every box; the text is reported all the same. Empty
// functions end it.
void setUnattended(std::function<bool()> active, std::function<void(const QString &text)> report);

// Runs a handler body; a std::exception that escapes it (a conversion of a
// user's or the settings file's text, say) is shown as an error box owned by
// `owner` and the handler simply ends, so the program goes on. Returns false
// when an exception was caught.
bool runGuarded(QWidget *owner, const std::function<void()> &body);

// A slot for connect() that runs `body` through runGuarded.
template <typename Body>
auto guarded(QWidget *owner, Body body)
{
    return [owner, body] { runGuarded(owner, body); };
}

// The same for a handler method of the owner.
template <typename Window, typename Class>
auto guarded(Window *owner, void (Class::*handler)())
{
    return [owner, handler] { runGuarded(owner, [owner, handler] { (owner->*handler)(); }); };
}

} // namespace Seam
