#pragma once
// Carries the burn's progress from the thread feeding the device to the
// component's thread without ever making the writer wait: post() stores the
// newest values and queues one delivery; values posted while a delivery is
// still queued replace the waiting ones. A window that stalls for a while
// therefore gets a single event with the state it has missed, and the
// device's buffer is fed on regardless. post() from any thread.

#include <functional>
#include <memory>
#include <mutex>

struct BurnProgress {
    float percent = 0;
    float deviceBuffer = 100;
    float cache = 100;
    double bytesWritten = 0;
    double imageSize = 0;
};

class ProgressMailbox {
public:
    using Deliver = std::function<void(const BurnProgress &)>;
    // Hands a function to the component's thread, in order with its other events.
    using Post = std::function<void(std::function<void()>)>;

    ProgressMailbox(Post post, Deliver deliver);

    // coalesce false: these values are delivered as they are, never replaced
    // (the first event of a burn announces the image size with 0 written).
    void post(const BurnProgress &progress, bool coalesce = true);

private:
    struct Shared {
        std::mutex mutex;
        BurnProgress latest;
        bool queued = false;
        Deliver deliver;
    };
    Post m_post;
    // The queued delivery holds it, not the mailbox: the burn may end (and
    // the mailbox go) before the window gets to the event.
    std::shared_ptr<Shared> m_shared;
};
