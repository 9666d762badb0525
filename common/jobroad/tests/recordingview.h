#pragma once
// The window's job view, recording the states the job went through; and a
// press of Cancel the first time the job enters a state, through the
// window's Cancel button, as a user's click would come.
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include "common/jobdisplay/windowjobview.h"
#include "common/jobroad/tjobroad.h"
#include "common/mainwindow/mainwindowbase.h"
#include "platform/uiseamscript.h"

class RecordingView : public WindowJobView
{
public:
    using WindowJobView::WindowJobView;

    void StateChanged(JobMachine::State state, bool cancelOffered) override
    {
        WindowJobView::StateChanged(state, cancelOffered);
        if (!states.isEmpty() && states.back() == QLatin1String(JobMachine::Name(state)))
            return;
        states << QLatin1String(JobMachine::Name(state));
        if (onState)
            onState(state);
    }

    // "checking, building, writing, ..."
    QString Sequence() const { return states.join(QStringLiteral(", ")); }

    QStringList states;
    std::function<void(JobMachine::State)> onState;
};

// Installs a recording view on `road` and, when `pressIn` is given, presses
// the window's Cancel the first time the job enters that state: after the
// state's step (a click served by the window's loop) where the question is
// expected, at once where it is not (the button is then off, and a press
// must change nothing).
inline RecordingView &RecordJob(TMainWindowBase &w, TJobRoad &road, QCheckBox *verify,
                                std::optional<JobMachine::State> pressIn = {}, bool asks = true)
{
    auto view = std::make_unique<RecordingView>(w, verify);
    RecordingView &recorder = *view;
    road.SetView(std::move(view));
    if (pressIn) {
        recorder.onState = [&w, &road, state = *pressIn, asks, pressed = false](JobMachine::State s) mutable {
            if (pressed || s != state)
                return;
            pressed = true;
            if (!asks) {
                w.btn_Cancel->click();
                road.Cancel();
                return;
            }
            Seam::Script::expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
            QTimer::singleShot(0, &w, [&w] { w.btn_Cancel->click(); });
        };
    }
    return recorder;
}

// One burn without a cancel, one with a cancel in each state that offers
// one (the preparing state where the road prepares on the burn worker), and
// a press while the engine closes the disc, with the states each goes
// through.
struct StateCase
{
    const char *what;
    std::optional<JobMachine::State> pressIn;
    bool asks;
    QString states;
};

inline QList<StateCase> StateCases(bool prepares)
{
    using JobMachine::State;
    const QString start = prepares ? QStringLiteral("checking, building, preparing, ")
                                   : QStringLiteral("checking, building, ");
    const QString burned = start + QStringLiteral("writing, closing, burned, ending the copy, done");
    QList<StateCase> cases = {
        {"no cancel", {}, true, burned},
        {"cancel while building", State::Building, true,
         QStringLiteral("checking, building, ending the copy, cancelled")},
    };
    if (prepares)
        cases.append({"cancel while preparing", State::Preparing, true,
                      start + QStringLiteral("ending the copy, cancelled")});
    cases.append({"cancel while writing", State::Writing, true,
                  start + QStringLiteral("writing, burned, ending the copy, cancelled")});
    cases.append({"cancel while closing", State::Closing, false, burned});
    return cases;
}
