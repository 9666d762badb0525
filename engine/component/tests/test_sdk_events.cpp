// The burn's events never hold up the thread that feeds the device.
#include "sdkfixture.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace corvanth::engine;
using namespace corvanth::engine::test;
using namespace std::chrono_literals;

// A paced burn of 8 MiB at 4 MiB/s takes two seconds whatever the window
// does: a window that stalls until the burn is over gets one event with the
// state it missed, and the write never waits for it.
TEST_F(SdkFixture, AStalledWindowDoesNotSlowTheWrite)
{
    useMedium(mtcDVD_R);
    FaultPlan f;
    f.writeRateKBps = 4096;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    m_sdk->SetProjectType(ptData);
    m_sdk->AddFile(makeFile(QStringLiteral("paced.bin"), 8 << 20), QStringLiteral("\\"), QStringLiteral("PACED.BIN"));
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();

    std::atomic<bool> finished{false};
    std::chrono::steady_clock::duration burnTime{};
    std::thread worker([&] {
        const auto started = std::chrono::steady_clock::now();
        m_sdk->Burn();
        burnTime = std::chrono::steady_clock::now() - started;
        finished = true;
    });
    // However the test leaves, the burn is stopped and its thread joined.
    const auto joined = qScopeGuard([&] {
        if (!finished)
            m_sdk->Abort();
        worker.join();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_log.process.isEmpty(); }, 60000));
    const int eventsBeforeStall = m_log.process.size();

    // The window is busy elsewhere until the burn is over: a writer that
    // waited for it would never end.
    const auto stalledUntil = std::chrono::steady_clock::now() + 120s;
    while (!finished && std::chrono::steady_clock::now() < stalledUntil)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(finished) << "the write waited for the stalled window";
    QCoreApplication::processEvents();
    ASSERT_GT(m_log.process.size(), eventsBeforeStall);
    const auto firstAfterStall = m_log.process[eventsBeforeStall];
    const int eventsForTheStall = m_log.process.size() - eventsBeforeStall;
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_log.order.contains(QStringLiteral("done")); }, 30000));

    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    // The first event after the stall already tells the state it missed.
    EXPECT_EQ(firstAfterStall.written, firstAfterStall.size);
    EXPECT_LE(eventsForTheStall, 2);
    // The pace held: the writer never ran ahead of it either.
    EXPECT_GE(burnTime, 1800ms);
    EXPECT_EQ(m_log.process.last().written, m_log.process.first().size);
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 1);
    EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));
}
