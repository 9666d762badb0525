#pragma once
// Presses Cancel in the program's window once its burn has written a few
// percent (or asks in another way: `ask`), and leaves the question open,
// as a user who walked away from it: the question runs its real modal loop
// and the job goes on under it. It watches for the process's one window
// (frm_Main), so it serves a run started through the program's own entry
// (RunLedgerine, ...).
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "common/mainwindow/mainwindowbase.h"
#include "platform/uiseamscript.h"

class QuestionLeftOpen : public QObject
{
public:
    explicit QuestionLeftOpen(std::function<void(TMainWindowBase &)> ask = [](TMainWindowBase &w) {
        w.btn_CancelClick();
    })
    {
        m_watch.setInterval(20);
        connect(&m_watch, &QTimer::timeout, this, [this, ask = std::move(ask)] {
            if (!frm_Main || frm_Main->Job.sng_Percent < 2 || !frm_Main->btn_Cancel->isEnabled())
                return;
            m_watch.stop();
            pressed = true;
            Seam::Script::leaveMessageOpen(QStringLiteral("Are you sure you want to cancel?"));
            ask(*frm_Main);
        });
        m_watch.start();
    }
    bool pressed = false;

private:
    QTimer m_watch;
};
