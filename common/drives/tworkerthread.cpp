#include "common/drives/tworkerthread.h"

#include <QDeadlineTimer>
#include <QMetaObject>

TWorkerThread::TWorkerThread(QObject *owner)
    : QObject(owner)
{
}

TWorkerThread::~TWorkerThread()
{
    if (AbortAndWait()) {
        delete m_thread;
        return;
    }
    // A handler that ignores the abort must not hang the program: its thread
    // is left to end on its own and frees itself then.
    qWarning("TWorkerThread %s: the worker did not stop in time", qPrintable(objectName()));
    QObject::disconnect(m_thread, nullptr, this, nullptr);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

void TWorkerThread::Start()
{
    if (Running())
        return;
    delete m_thread;
    // A copy: the thread must not read this object, which may be gone when
    // a handler overruns the destructor's wait.
    m_thread = QThread::create([execute = OnExecute] {
        if (execute)
            execute();
    });
    // Queued to this object's thread: posted after every Synchronize() call
    // of the execute handler, so it is served after them.
    connect(m_thread, &QThread::finished, this, [this] {
        if (OnTerminate)
            OnTerminate();
    }, Qt::QueuedConnection);
    m_thread->start();
}

bool TWorkerThread::Running() const
{
    return m_thread && m_thread->isRunning();
}

void TWorkerThread::Synchronize(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

bool TWorkerThread::Wait(unsigned long ms)
{
    return !m_thread || m_thread->wait(QDeadlineTimer(qint64(ms)));
}

bool TWorkerThread::AbortAndWait(unsigned long ms)
{
    if (Running() && OnAbort)
        OnAbort();
    return Wait(ms);
}
