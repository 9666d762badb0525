#include "engine/component/progressmailbox.h"

#include <QMetaObject>
#include <QThread>

struct ProgressMailbox::Shared {
    std::mutex mutex;
    BurnProgress latest;
    bool queued = false;
    Deliver deliver;
};

ProgressMailbox::ProgressMailbox(QObject *context, Deliver deliver)
    : m_shared(std::make_shared<Shared>()), m_context(context)
{
    m_shared->deliver = std::move(deliver);
}

ProgressMailbox::~ProgressMailbox() = default;

void ProgressMailbox::post(const BurnProgress &progress, bool coalesce)
{
    if (QThread::currentThread() == m_context->thread()) {
        m_shared->deliver(progress);
        return;
    }
    // The queued call holds the shared state, not the mailbox: the burn may
    // end (and the mailbox go) before the window gets to the event.
    std::shared_ptr<Shared> shared = m_shared;
    if (!coalesce) {
        QMetaObject::invokeMethod(m_context, [shared, progress] { shared->deliver(progress); }, Qt::QueuedConnection);
        return;
    }
    std::lock_guard lock(shared->mutex);
    shared->latest = progress;
    if (shared->queued)
        return;
    shared->queued = true;
    QMetaObject::invokeMethod(m_context, [shared] {
        BurnProgress now;
        {
            std::lock_guard lock(shared->mutex);
            now = shared->latest;
            shared->queued = false;
        }
        shared->deliver(now);
    }, Qt::QueuedConnection);
}
