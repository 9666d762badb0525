#include <gtest/gtest.h>

#include <cstddef>

#include "engine/base/workerthreads.h"
#include "tests/support/narrowcores.h"

using corvanth::engine::usableCores;
using corvanth::testing::onNarrowedCores;

// Helpers are sized from the cores a process may use, which taskset or a
// container narrows below what the machine has.
TEST(UsableCores, FollowsTheAffinityMask)
{
    const std::size_t all = usableCores();
    ASSERT_GE(all, 1u);
    for (int cores : {1, 2}) {
        if (static_cast<std::size_t>(cores) > all)
            continue;
        std::size_t seen = 0;
        ASSERT_TRUE(onNarrowedCores(cores, [&] { seen = usableCores(); })) << cores;
        EXPECT_EQ(seen, static_cast<std::size_t>(cores));
    }
    EXPECT_EQ(usableCores(), all) << "the test's own mask is left as it was";
}
