/*
 * Tests how SectorBuilders::run shares a batch of sector indices between the calling thread and
 * helper threads. A throw on a helper must reach the caller, stop the rest of the batch and leave
 * the builders usable for the next run. A throw on the caller must not return while a helper is
 * still inside the callable. With one usable core, the caller must build everything alone. The
 * first two tests skip when only one core is usable, and every wait is bounded by waitFor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/base/workerthreads.h"
#include "engine/cd/sectorbuilders.h"
#include "tests/support/narrowcores.h"

using namespace corvanth::engine::cd;
using namespace std::chrono_literals;

namespace {

// Batch size used by every test.
constexpr std::size_t kSectors = 512;

// Waits (boundedly, so a fault fails rather than hangs) until `done` holds.
bool waitFor(const std::function<bool()> &done)
{
    // Sixty-second deadline, polled every millisecond.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool haveHelpers()
{
    // Helpers exist only when more than one core is usable.
    return corvanth::engine::usableCores() > 1;
}

} // namespace

TEST(SectorBuilders, AThrowOnAHelperReachesTheCaller)
{
    if (!haveHelpers())
        GTEST_SKIP() << "one usable core: no helpers to throw";
    SectorBuilders builders;
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> helperThrew{false};
    std::atomic<std::size_t> built{0};
    const auto build = [&](std::size_t) {
        // Helpers throw at once and never count, so built counts only the caller's sectors.
        if (std::this_thread::get_id() != caller) {
            helperThrew = true;
            throw std::runtime_error("helper failed");
        }
        // The caller holds its first sector until a helper has thrown, so the
        // throw is sure to come from a helper.
        waitFor([&] { return helperThrew.load(); });
        ++built;
    };
    try {
        builders.run(kSectors, build);
        FAIL() << "the helper's throw was lost";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "helper failed");
    }
    // Reaching kSectors would mean the caller built the whole batch alone after the throw.
    EXPECT_LT(built.load(), kSectors) << "the rest of the batch is not built after a failure";

    // The builders stay usable for the next batch.
    std::atomic<std::size_t> again{0};
    // A fresh batch must run the callable kSectors times.
    builders.run(kSectors, [&](std::size_t) { ++again; });
    EXPECT_EQ(again.load(), kSectors);
}

TEST(SectorBuilders, AThrowOnTheCallerWaitsForTheHelpers)
{
    if (!haveHelpers())
        GTEST_SKIP() << "one usable core: no helpers to wait for";
    SectorBuilders builders;
    const auto caller = std::this_thread::get_id();
    std::atomic<int> inside{0};
    std::atomic<bool> helperEntered{false};
    {
        // Destroyed as soon as run leaves: no helper may still be calling it.
        std::function<void(std::size_t)> build = [&](std::size_t) {
            // The caller throws only after a helper is inside, and that helper sleeps 20 ms there,
            // so run has to wait for it to leave.
            if (std::this_thread::get_id() == caller) {
                waitFor([&] { return helperEntered.load(); });
                throw std::logic_error("caller failed");
            }
            ++inside;
            helperEntered = true;
            std::this_thread::sleep_for(20ms);
            --inside;
        };
        EXPECT_THROW(builders.run(kSectors, build), std::logic_error);
        // inside is back to 0 only if every helper had finished its call before run returned.
        EXPECT_EQ(inside.load(), 0) << "a helper was still inside the caller's callable";
    }
}

TEST(SectorBuilders, OneUsableCoreLeavesTheWorkToTheCaller)
{
    std::set<std::thread::id> threads;
    std::size_t built = 0;
    // Runs the lambda with usable cores narrowed to one; the builders are made inside, so they see
    // that narrowed count.
    ASSERT_TRUE(corvanth::testing::onNarrowedCores(1, [&] {
        SectorBuilders builders;
        std::mutex m;
        builders.run(kSectors, [&](std::size_t) {
            // The sleep gives any helper time to take sectors, which would add a second thread id.
            std::this_thread::sleep_for(100us);
            std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
            ++built;
        });
    }));
    EXPECT_EQ(built, kSectors);
    EXPECT_EQ(threads.size(), 1u) << "helpers were started beyond the usable cores";
}
