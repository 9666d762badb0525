#pragma once
// TWorkerThread: a worker-thread component. Its execute handler runs on a
// thread of its own; its terminate handler runs on the thread that owns the
// component (the user-interface thread) once the execute handler returned.
//
// Workers never touch widgets: what they produce for the window goes through
// Synchronize(), which hands a function to the owner's thread. Everything
// handed over before the execute handler returns arrives there, in order,
// before the terminate handler runs.
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class TWorkerThread : public QObject
{
    Q_OBJECT

public:
    explicit TWorkerThread(QObject *owner);
    // Stops a running execute handler (OnAbort) and waits for it, bounded;
    // an owner is destroyed only after its worker ended. An owner that gave
    // up a wait already (Wait timed out) is not made to wait a second time.
    ~TWorkerThread() override;

    std::function<void()> OnExecute;
    std::function<void()> OnTerminate;
    // Asks a running execute handler to return soon (called on the owner's
    // thread, before a wait that must end).
    std::function<void()> OnAbort;

    // How long a wait for the execute handler lasts at most.
    static constexpr unsigned long kWaitBoundMs = 30000;

    void Start();
    bool Running() const;
    // From the execute handler: run `f` on the owner's thread, queued.
    void Synchronize(std::function<void()> f);
    // The same from the execute handler without naming the component: a
    // handler that outlives a timed-out wait reaches nothing of its owner
    // through it, and what it posts then is dropped. Outside an execute
    // handler it does nothing.
    static void Post(std::function<void()> f);
    // Blocks until the execute handler has returned, at most `ms`; false
    // when it is still running.
    bool Wait(unsigned long ms = kWaitBoundMs);
    // OnAbort, then Wait.
    bool AbortAndWait(unsigned long ms = kWaitBoundMs);
    // After a wait that timed out: `object`, which the running handler
    // uses, leaves its parent and is deleted only once the handler ended.
    void KeepUntilEnded(QObject *object);

    // What the worker thread shares with the component: where its posts go,
    // cut when the component stops waiting for it.
    struct Channel;

private:
    std::shared_ptr<Channel> m_channel;
    QThread *m_thread = nullptr;
    // A wait for the running handler timed out.
    bool m_gaveUp = false;
};
