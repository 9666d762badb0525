#pragma once
// Presses a window's Cancel, answering Yes, at the moment its log first
// shows a line: the cancel comes at that point of the job (while the project
// is built, in a later copy's header, ...), as a user's click served there.
#include <QObject>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include "common/jobroad/tjobroad.h"
#include "common/mainwindow/mainwindowbase.h"
#include "platform/uiseamscript.h"

class CancelOnLog : public QObject
{
public:
    CancelOnLog(TMainWindowBase &w, QString line) : QObject(&w), m_line(std::move(line))
    {
        connect(w.mem_MainLog, &QTextEdit::textChanged, this, [this, &w] {
            if (pressed || !w.mem_MainLog->toPlainText().contains(m_line))
                return;
            pressed = true;
            Seam::Script::expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
            // Served by the first event the job lets through after the line.
            QTimer::singleShot(0, &w, [this, &w] {
                if (const TJobRoad *road = w.findChild<TJobRoad *>())
                    stateAtPress = road->State();
                w.btn_CancelClick();
            });
        });
    }
    bool pressed = false;
    // Where the job stood when Cancel was pressed.
    JobMachine::State stateAtPress = JobMachine::State::Idle;

private:
    QString m_line;
};
