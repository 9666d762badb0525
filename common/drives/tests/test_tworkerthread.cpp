// A worker whose handler ignores the abort: the owner's wait is bounded
// once, and the component's end does not wait a second time.
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "common/drives/tworkerthread.h"

TEST(TWorkerThread, AnOwnerThatGaveUpAWaitIsNotMadeToWaitAgain)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto *worker = new TWorkerThread(nullptr);
    worker->OnExecute = [release, ended] {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        *ended = true;
    };
    worker->Start();
    EXPECT_FALSE(worker->AbortAndWait(50)) << "the handler ignores the abort";

    QElapsedTimer clock;
    clock.start();
    delete worker;
    // The destructor's own bound is thirty seconds; a second wait would
    // spend all of it here.
    EXPECT_LT(clock.elapsed(), TWorkerThread::kWaitBoundMs / 3);

    // The handler ends on its own, its thread freeing itself then.
    *release = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended->load(); }, 10000));
}
