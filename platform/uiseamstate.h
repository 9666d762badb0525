#pragma once
// Internal: the script state shared by the seam and its scripting API.
// Kept on the heap for the whole process (never destroyed) so that objects
// destroyed at program end, such as the keep-awake switch, can still reach
// it. User-interface thread.
#include "platform/uiseamscript.h"

#include <deque>
#include <optional>

namespace Seam::detail {

struct Answer
{
    enum Kind { Message, Dialog, FileDialog, ColorDialog };
    Kind kind = Message;
    QString match;                    // text part or objectName
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    int times = 1;                    // -1: every further match
    std::function<void(QDialog &)> act;
    // A message box's time on screen: runs before the answer is given.
    std::function<void()> whileShown;
    bool keepRunning = false;
    // A message box, file or colour dialog shown for real and left to the
    // program to close.
    bool leaveOpen = false;
    QStringList paths;
    QString selectedFilter;           // save dialogs: the file type chosen
    QColor color;
};

struct State
{
    Script::FailureHook hook;
    std::deque<Answer> queue;
    std::vector<Answer> standing;     // "every further match" answers
    std::vector<Script::ShownMessage> messages;
    std::vector<Script::DesktopAction> actions;
    bool shellOpenResult = true;
    bool startProgramResult = true;
    bool launcherWindowFound = false;
    bool dismountResult = true;
    // Only what the seam answers: nothing is ever asked of the system.
    bool shutdownAccepted = false;
    // Prompts are answered unanswered at once (Seam::dismissPrompts(true)).
    bool promptsDismissed = false;
    // Seam::setUnattended: when boxes are told elsewhere instead of shown.
    std::function<bool()> unattended;
    std::function<void(const QString &)> unattendedReport;
};

State &state();

// Takes the answer for a prompt of `kind` named/texted `subject`: the first
// queued answer when it matches, else a matching standing answer. Reports an
// unexpected prompt through the hook and returns nullopt.
std::optional<Answer> takeAnswer(Answer::Kind kind, const QString &subject, const QString &description);
void fail(const QString &description);
void record(Script::DesktopAction action);

} // namespace Seam::detail
