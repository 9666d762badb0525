// The burn's events never hold up the thread that feeds the device.
#include "sdkfixture.h"

#include <chrono>

using namespace corvanth::engine;
using namespace corvanth::engine::test;
using namespace std::chrono_literals;

// A paced burn of 8 MiB at 4 MiB/s takes two seconds whatever the window
// does: a window that stalls for a second gets one event with the state it
// missed, and the write keeps its pace.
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
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(m_log.process.isEmpty());
    const double writtenBeforeStall = m_log.process.last().written;
    const int eventsBeforeStall = m_log.process.size();

    std::this_thread::sleep_for(1s); // the window is busy elsewhere
    QCoreApplication::processEvents();
    ASSERT_GT(m_log.process.size(), eventsBeforeStall);
    const double writtenAfterStall = m_log.process[eventsBeforeStall].written;
    const int eventsForTheStall = m_log.process.size() - eventsBeforeStall;

    while (!finished && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!finished)
        m_sdk->Abort();
    worker.join();
    QCoreApplication::processEvents();

    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    // The writer went on during the stall, and the first event after it
    // already tells so.
    EXPECT_GE(writtenAfterStall - writtenBeforeStall, 3.0 * (1 << 20));
    EXPECT_LE(eventsForTheStall, 2);
    // A writer that waited for the window would have needed three seconds.
    EXPECT_GE(burnTime, 1800ms);
    EXPECT_LT(burnTime, 2700ms);
    EXPECT_EQ(m_log.process.last().written, m_log.process.first().size);
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 1);
    EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));
}
