/*
 * Checks how a drive's KB/s figure becomes a marketed speed text, which speed unit each medium
 * code maps to, and how SpeedTable::settle picks one speed from a drive's list.
 */
#include <gtest/gtest.h>

#include "engine/devices/mediumtype.h"
#include "engine/devices/speedtable.h"

using namespace corvanth::engine;

TEST(SpeedTable, TextIsAWholeMarketedMultiple)
{
    struct Case { int kbps; int code; const char *text; };
    const Case cases[] = {
        {7056, MediumCode::CD_R, "48x"},        // 47.04 x 150: sold as 48x
        {22160, MediumCode::DVD_R, "16x"},
        {5880, MediumCode::CD_RW, "40x"},
        {1385, MediumCode::DVD_PLUS_RW, "1x"},
        {4496 * 6, MediumCode::Bluray_R, "6x"}, // a drive's 4496-based figure still reads 6x
        {150, MediumCode::CD_R, "1x"},
        {3324, MediumCode::DVD_R, "2x"},        // 2.4x: never a fractional text
    };
    // Each text comes from the figure together with its medium's unit from speedUnit; streaming
    // c.kbps into the failure message names the case that failed.
    for (const Case &c : cases)
        EXPECT_EQ(SpeedTable::toText(c.kbps, MediumTypeTraits::speedUnit(c.code)), c.text) << c.kbps;
}

TEST(SpeedTable, UnitsFollowTheMediumCode)
{
    EXPECT_EQ(MediumTypeTraits::speedUnit(MediumCode::CD_RW), 150);
    EXPECT_EQ(MediumTypeTraits::speedUnit(MediumCode::Bluray_RE), 4495);
    EXPECT_EQ(MediumTypeTraits::speedUnit(MediumCode::Bluray_R_RRM), 1385);
    EXPECT_EQ(MediumTypeTraits::speedUnit(MediumCode::DVD_R), 1385);
}

TEST(SpeedTable, SettleOnSupportedSpeeds)
{
    const std::vector<int> cd = {7056, 5880, 4704, 3528, 2352, 1176, 588};
    // A request of -1 asks for the fastest speed and 1 for the slowest. Any other request gets the
    // fastest speed not above it, so 6909 falls just below 7056 and settles on 5880. A request
    // above the whole list gets its top entry, and an empty list gives 0.
    EXPECT_EQ(SpeedTable::settle(cd, -1), 7056);
    EXPECT_EQ(SpeedTable::settle(cd, 1), 588);      // "slowest"
    EXPECT_EQ(SpeedTable::settle(cd, 6909), 5880);  // fastest not above the request
    EXPECT_EQ(SpeedTable::settle(cd, 100000), 7056);
    EXPECT_EQ(SpeedTable::settle({}, -1), 0);
}
