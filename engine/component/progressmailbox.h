#pragma once
// Carries the burn's progress from the thread feeding the device to the
// component's thread without ever making the writer wait: post() stores the
// newest values and queues one delivery; values posted while a delivery is
// still queued replace the waiting ones. A window that stalls for a while
// therefore gets a single event with the state it has missed, and the
// device's buffer is fed on regardless.
//
// post() from any thread; deliveries run on the context object's thread
// (directly when post() is already called there).

#include <QObject>

#include <functional>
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

    ProgressMailbox(QObject *context, Deliver deliver);
    ~ProgressMailbox();

    // coalesce false: these values are delivered as they are, never replaced
    // (the first event of a burn announces the image size with 0 written).
    void post(const BurnProgress &progress, bool coalesce = true);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QObject *m_context;
};
