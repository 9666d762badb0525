#include "engine/component/progressmailbox.h"

ProgressMailbox::ProgressMailbox(Post post, Deliver deliver)
    : m_post(std::move(post)), m_shared(std::make_shared<Shared>())
{
    m_shared->deliver = std::move(deliver);
}

void ProgressMailbox::post(const BurnProgress &progress, bool coalesce)
{
    std::shared_ptr<Shared> shared = m_shared;
    if (!coalesce) {
        m_post([shared, progress] { shared->deliver(progress); });
        return;
    }
    {
        std::lock_guard lock(shared->mutex);
        shared->latest = progress;
        if (shared->queued)
            return;
        shared->queued = true;
    }
    m_post([shared] {
        BurnProgress now;
        {
            std::lock_guard lock(shared->mutex);
            now = shared->latest;
            shared->queued = false;
        }
        shared->deliver(now);
    });
}
