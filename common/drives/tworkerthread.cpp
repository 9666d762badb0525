#include "common/drives/tworkerthread.h"

#include <QMetaObject>

TWorkerThread::TWorkerThread(QObject *owner)
    : QObject(owner)
{
}

TWorkerThread::~TWorkerThread()
{
    Wait();
    delete m_thread;
}

void TWorkerThread::Start()
{
    if (Running())
        return;
    delete m_thread;
    m_thread = QThread::create([this] {
        if (OnExecute)
            OnExecute();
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

void TWorkerThread::Wait()
{
    if (m_thread)
        m_thread->wait();
}
