/*
 * Holds the seam's one process-wide State and serves two sides of it: prompts call the detail
 * functions (takeAnswer matches a prompt against scripted answers, fail reports a mismatch, record
 * logs a desktop action), while tests call the Script functions to queue answers, set what desktop
 * actions return, read back what was shown and recorded, and clear it all. Counted answers live in
 * a queue consumed from the front; standing answers, queued with a negative count, are never
 * consumed and are consulted only when the front does not match.
 */
#include "platform/uiseamscript.h"

#include "platform/uiseamstate.h"

#include <cstdio>

namespace Seam::detail {

State &state()
{
    // Because it is never destroyed, the State stays usable from code that runs during static
    // destruction at exit.
    static State *s = new State; // deliberately never freed, see the header
    return *s;
}

void fail(const QString &description)
{
    State &s = state();
    // Without a hook the failure is only printed, so nothing makes the test fail.
    if (s.hook)
        s.hook(description);
    else
        std::fprintf(stderr, "Corvanth seam: %s\n", description.toLocal8Bit().constData());
}

void record(Script::DesktopAction action)
{
    state().actions.push_back(std::move(action));
}

static bool matches(const Answer &a, Answer::Kind kind, const QString &subject)
{
    if (a.kind != kind)
        return false;
    // Message answers match any box whose text contains the match; every other kind needs the
    // exact object name.
    if (kind == Answer::Message)
        return subject.contains(a.match);
    return a.match == subject;
}

std::optional<Answer> takeAnswer(Answer::Kind kind, const QString &subject, const QString &description)
{
    State &s = state();
    // Only the front is tried, so counted answers must be queued in the order their prompts
    // arrive; a front that does not match stays queued for a later prompt.
    if (!s.queue.empty() && matches(s.queue.front(), kind, subject)) {
        Answer a = s.queue.front();
        // The copy is taken before the count drops, so the caller gets the answer as it was
        // queued; a front queued with 3 answers three prompts, then is popped.
        if (s.queue.front().times > 0 && --s.queue.front().times == 0)
            s.queue.pop_front();
        return a;
    }
    // Standing answers are returned without being used up, so each one answers every matching
    // prompt.
    for (const Answer &a : s.standing) {
        if (matches(a, kind, subject))
            return a;
    }
    QString expected;
    if (!s.queue.empty()) {
        const Answer &f = s.queue.front();
        // Indexed by the Kind value, so this order has to follow the enum's.
        static const char *const kinds[] = {"message", "dialog", "file dialog", "colour dialog"};
        expected = QStringLiteral(" (the next queued answer is for a %1 matching \"%2\")")
                       .arg(QString::fromLatin1(kinds[f.kind]), f.match);
    }
    fail(QStringLiteral("Unexpected prompt: ") + description + expected);
    return std::nullopt;
}

} // namespace Seam::detail

namespace Seam::Script {

using detail::Answer;
using detail::state;

void setFailureHook(FailureHook hook)
{
    state().hook = std::move(hook);
}

FailureHook failureHook()
{
    return state().hook;
}

static void queue(Answer a)
{
    // A count of zero queues nothing at all.
    if (a.times < 0)
        state().standing.push_back(std::move(a));
    else if (a.times > 0)
        state().queue.push_back(std::move(a));
}

void expectMessage(const QString &textContains, QMessageBox::StandardButton answer, int times)
{
    Answer a;
    a.kind = Answer::Message;
    a.match = textContains;
    a.button = answer;
    a.times = times;
    queue(std::move(a));
}

void expectMessageAfter(const QString &textContains, QMessageBox::StandardButton answer,
                        std::function<void()> whileShown)
{
    Answer a;
    a.kind = Answer::Message;
    a.match = textContains;
    a.button = answer;
    a.whileShown = std::move(whileShown);
    queue(std::move(a));
}

void leaveMessageOpen(const QString &textContains)
{
    Answer a;
    a.kind = Answer::Message;
    a.match = textContains;
    a.leaveOpen = true;
    queue(std::move(a));
}

void answerDialog(const QString &objectName, std::function<void(QDialog &)> act)
{
    Answer a;
    a.kind = Answer::Dialog;
    a.match = objectName;
    a.act = std::move(act);
    queue(std::move(a));
}

void runDialog(const QString &objectName, std::function<void(QDialog &)> act)
{
    Answer a;
    a.kind = Answer::Dialog;
    a.match = objectName;
    a.act = std::move(act);
    // With keepRunning set, execDialog and openDialog do not reject the dialog after the action,
    // so it stays up until it closes itself.
    a.keepRunning = true;
    queue(std::move(a));
}

void runDialogAlways(const QString &objectName)
{
    Answer a;
    a.kind = Answer::Dialog;
    a.match = objectName;
    a.keepRunning = true;
    // Standing, with no action: every dialog of this name runs as it would for a user.
    a.times = -1;
    queue(std::move(a));
}

void answerFileDialog(const QString &objectName, const QStringList &paths)
{
    Answer a;
    a.kind = Answer::FileDialog;
    a.match = objectName;
    a.paths = paths;
    queue(std::move(a));
}

void answerSaveDialog(const QString &objectName, const QString &path, const QString &selectedFilter)
{
    Answer a;
    a.kind = Answer::FileDialog;
    a.match = objectName;
    a.paths = {path};
    a.selectedFilter = selectedFilter;
    queue(std::move(a));
}

void answerColorDialog(const QString &objectName, const QColor &color)
{
    Answer a;
    a.kind = Answer::ColorDialog;
    a.match = objectName;
    a.color = color;
    queue(std::move(a));
}

void leaveFileDialogOpen(const QString &objectName)
{
    Answer a;
    a.kind = Answer::FileDialog;
    a.match = objectName;
    a.leaveOpen = true;
    queue(std::move(a));
}

void leaveColorDialogOpen(const QString &objectName)
{
    Answer a;
    a.kind = Answer::ColorDialog;
    a.match = objectName;
    a.leaveOpen = true;
    queue(std::move(a));
}

void setShellOpenResult(bool ok) { state().shellOpenResult = ok; }
void setStartProgramResult(bool ok) { state().startProgramResult = ok; }
void setLauncherWindowFound(bool found) { state().launcherWindowFound = found; }
void setDismountResult(bool ok) { state().dismountResult = ok; }
void setShutdownAccepted(bool accepted) { state().shutdownAccepted = accepted; }

const std::vector<ShownMessage> &messages() { return state().messages; }
const std::vector<DesktopAction> &actions() { return state().actions; }

// Returns copies, so the result stays valid after later records or a reset.
std::vector<DesktopAction> actions(DesktopAction::Kind kind)
{
    std::vector<DesktopAction> out;
    for (const DesktopAction &a : state().actions) {
        if (a.kind == kind)
            out.push_back(a);
    }
    return out;
}

int pendingAnswers()
{
    // Standing answers are not counted.
    return int(state().queue.size());
}

void verifyDone()
{
    auto &q = state().queue;
    // Each leftover is reported once and removed, so a second call reports nothing.
    while (!q.empty()) {
        const Answer a = q.front();
        q.pop_front();
        detail::fail(QStringLiteral("A queued answer was never used: prompt matching \"%1\"").arg(a.match));
    }
}

// The failure hook and the unattended functions are kept; the results go back to their defaults,
// with shutdown refused and no launcher window found.
void reset()
{
    detail::State &s = state();
    s.queue.clear();
    s.standing.clear();
    s.messages.clear();
    s.actions.clear();
    s.shellOpenResult = true;
    s.startProgramResult = true;
    s.launcherWindowFound = false;
    s.dismountResult = true;
    s.shutdownAccepted = false;
    s.promptsDismissed = false;
}

} // namespace Seam::Script
