#pragma once
// Base of the small "please wait" dialogs (drive scan, disc reading, erase;
// their look comes from Splash::build). Each starts its work in FormShow
// when it is shown, and only the end of that work closes it: Esc does
// nothing, as the caller may act only once the work is over.
//
// A dialog whose work runs on a worker thread lets the base own the worker
// and the start timer (CreateWorker): the timer fires once the window could
// paint from the modal loop, the worker runs the work, and its end closes
// the dialog.
#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;
class TWorkerThread;

class TSplashDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Called on every show the program makes (not the window system's).
    virtual void FormShow() = 0;

    // Creates the worker (objectName threadName) and its 10 ms single-shot
    // start timer (objectName timerName). The timer's run calls `begin` on
    // the user-interface thread, which takes what the work needs and returns
    // the work; the worker runs it, and its end closes the dialog. The work
    // holds copies, never the dialog: it posts through TWorkerThread::Post,
    // and it asks StopFlag() between its steps: a wait for the worker (a
    // dialog going) sets it first.
    void CreateWorker(const char *threadName, const char *timerName, TWorkerThread *&thread, QTimer *&timer,
                      std::function<std::function<void()>()> begin);
    // Starts the start timer (FormShow); `atOnce` starts the worker
    // straight away instead.
    void StartWorker(bool atOnce = false);
    // Asks the worker to stop and waits for it, bounded; false when it still
    // runs (its posts are then dropped). A dialog's destructor calls it
    // first: the work writes into the window.
    bool WaitForWorker();
    // Set when the worker is asked to stop; the work takes a copy.
    std::shared_ptr<const std::atomic<bool>> StopFlag() const { return m_stop; }

private:
    TWorkerThread *m_worker = nullptr;
    QTimer *m_start = nullptr;
    std::function<void()> m_begin;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};
