#include "common/drives/tworkerthread.h"

#include <QDeadlineTimer>
#include <QMetaObject>

#include <mutex>

struct TWorkerThread::Channel
{
    std::mutex mutex;
    QObject *receiver = nullptr;

    void post(std::function<void()> f)
    {
        std::lock_guard lock(mutex);
        // Posted under the lock: the receiver cannot go between the check
        // and the post, since cutting the channel takes the lock first.
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(f), Qt::QueuedConnection);
    }
    void cut()
    {
        std::lock_guard lock(mutex);
        receiver = nullptr;
    }
};

namespace {

thread_local std::shared_ptr<TWorkerThread::Channel> *tl_channel = nullptr;

} // namespace

TWorkerThread::TWorkerThread(QObject *owner)
    : QObject(owner)
{
}

TWorkerThread::~TWorkerThread()
{
    // The bound is the owner's whole wait: one that already timed out is
    // not waited again.
    const bool stopped = m_gaveUp ? !Running() : AbortAndWait();
    if (m_channel)
        m_channel->cut();
    if (stopped) {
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
    m_gaveUp = false;
    // A copy: the thread must not read this object, which may be gone when
    // a handler overruns the destructor's wait.
    m_channel = std::make_shared<Channel>();
    m_channel->receiver = this;
    m_thread = QThread::create([execute = OnExecute, channel = m_channel]() mutable {
        tl_channel = &channel;
        if (execute)
            execute();
        tl_channel = nullptr;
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
    if (m_channel)
        m_channel->post(std::move(f));
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TWorkerThread::Post(std::function<void()> f)
{
    if (tl_channel && *tl_channel)
        (*tl_channel)->post(std::move(f));
}

bool TWorkerThread::Wait(unsigned long ms)
{
    if (!m_thread || m_thread->wait(QDeadlineTimer(qint64(ms))))
        return true;
    m_gaveUp = true;
    return false;
}

bool TWorkerThread::AbortAndWait(unsigned long ms)
{
    if (Running() && OnAbort)
        OnAbort();
    return Wait(ms);
}

void TWorkerThread::KeepUntilEnded(QObject *object)
{
    if (!Running())
        return;
    object->setParent(nullptr);
    connect(m_thread, &QThread::finished, object, &QObject::deleteLater);
}
