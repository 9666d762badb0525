// The data disc road's order of files in the image: a higher user parameter first.
#include <gtest/gtest.h>

#include "datacompiler/burnroad/tburnroad.h"

TEST(BurnArrangement, HigherUserParameterGoesFirst)
{
    struct Case
    {
        int first, second;
        bool before;
    };
    const Case cases[] = {{75, 25, true}, {25, 75, false}, {50, 50, false}, {0, -1, true}, {-1, 0, false}};
    for (const Case &c : cases) {
        TFileEntry a, b;
        a.UserParam = c.first;
        b.UserParam = c.second;
        bool before = !c.before;
        TBurnRoad::sdk_BurnerCompareFilesForArrangement(a, b, before);
        EXPECT_EQ(before, c.before) << c.first << " vs " << c.second;
    }
}
