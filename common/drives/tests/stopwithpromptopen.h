#pragma once
// For the programs' window tests: a stop asked for while one of the
// window's prompts (a dialog or a message box) is on screen, in its modal
// run. A prompt the stop leaves open is closed after a while, so that the
// test ends and says so instead of waiting for good.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

namespace StopWithPromptOpen {

// A visible dialog named `name` in its modal run; any message box when
// `name` is empty.
inline std::function<bool()> Shown(const QString &name)
{
    return [name] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const bool box = qobject_cast<QMessageBox *>(top) != nullptr;
            if (top->isVisible() && (name.isEmpty() ? box : top->objectName() == name))
                return Seam::promptOpen();
        }
        return false;
    };
}

// The prompt a case waits in: the dialog of that objectName, a message box
// holding `box`, or the file or colour dialog (objectName "od_Color") named
// `file`.
struct Prompt
{
    QString dialog, box, file;
};

// Lets the prompt run for real until something closes it, and gives what
// shows that it is on screen.
inline std::function<bool()> LeaveOpen(const Prompt &prompt)
{
    if (prompt.file == QLatin1String("od_Color")) {
        Seam::Script::leaveColorDialogOpen(prompt.file);
        return Shown(prompt.file);
    }
    if (!prompt.file.isEmpty()) {
        Seam::Script::leaveFileDialogOpen(prompt.file);
        return Shown(prompt.file);
    }
    if (!prompt.box.isEmpty())
        Seam::Script::leaveMessageOpen(prompt.box);
    else
        Seam::Script::runDialog(prompt.dialog);
    return Shown(prompt.dialog);
}

inline void CloseDialogsLeftOpen()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
            dialog->QDialog::done(QDialog::Rejected);
}

// Closes whatever dialog is still open after 30 s, so that a test whose
// stop left one open ends and says so.
class Rescue
{
public:
    Rescue()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] { CloseDialogsLeftOpen(); });
        m_timer.start(30000);
    }
    // No dialog had to be closed.
    bool notNeeded() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

struct Outcome
{
    bool stopped = false;
    // The stop closed the prompt: no dialog had to be closed for it.
    bool closed = false;
};

// Runs `open`, which opens the prompt; once `ready` says it is there,
// `stop` is called once.
inline Outcome Run(const std::function<bool()> &ready, const std::function<void()> &stop,
                   const std::function<void()> &open)
{
    Outcome r;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!r.stopped && ready()) {
            r.stopped = true;
            stop();
        }
    });
    poll.start(5);
    const Rescue rescue;
    open();
    r.closed = rescue.notNeeded();
    return r;
}

// What every stop with a prompt open must give: the stop came, it closed
// the prompt by itself, and the window then closed and was freed. A window
// still there is closed and freed here, so that the next case starts clean.
template <class Window>
void ExpectAllClosed(const Outcome &stop, QPointer<Window> &window)
{
    EXPECT_TRUE(stop.stopped);
    EXPECT_TRUE(stop.closed) << "the stop left the prompt open";
    const auto gone = [&window] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    };
    EXPECT_TRUE(QTest::qWaitFor(gone, 30000)) << "the window stayed";
    if (window) {
        CloseDialogsLeftOpen();
        delete window.data();
    }
}

} // namespace StopWithPromptOpen
