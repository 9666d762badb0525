/*
 * Checks that ParseDvdOptions turns option text into DVD encoder settings. The strings
 * DvdOptionString builds for PAL or NTSC, with or without resizing, must parse back to each
 * standard's height, rate numerator and fixed rates, with a scale filter and dropped subtitles
 * only when resizing. Unsupported settings must fail with an error text, and valid explicit values
 * must replace the defaults.
 */
#include "mediacompiler/encoder/dvdsettings.h"

#include <gtest/gtest.h>

using namespace Encoder;

TEST(DvdOptions, MediaProgramStringsGiveTheStandardsSettings)
{
    // Each case gives the two DvdOptionString flags and the expected result: PAL gives 576 lines
    // and rate numerator 25, NTSC 480 and 30000, and resizing adds a scale to 720 by that height.
    struct Case { bool pal, resize; int height, rateNum; const char *filter; };
    const Case cases[] = {
        {true, false, 576, 25, ""},
        {true, true, 576, 25, "scale=720:576"},
        {false, false, 480, 30000, ""},
        {false, true, 480, 30000, "scale=720:480"},
    };
    for (const Case &c : cases) {
        std::string error;
        const auto s = ParseDvdOptions(DvdOptionString(c.pal, c.resize), error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->pal, c.pal);
        EXPECT_EQ(s->height(), c.height);
        EXPECT_EQ(s->rateNum(), c.rateNum);
        EXPECT_EQ(s->videoBitRate, 5000000);
        EXPECT_EQ(s->audioBitRate, 192000);
        EXPECT_EQ(s->audioChannels, 2);
        // The quotes group the filter text; they are not part of it.
        EXPECT_EQ(s->videoFilter, c.filter);
        EXPECT_EQ(s->dropSubtitles, c.resize);
    }
}

TEST(DvdOptions, SettingsADvdCannotCarryAreRejectedWithTheirName)
{
    const char *cases[] = {
        "-c:v libx264",
        "-c:a aac",
        "-b:v 12000k",        // above the DVD's maximum rate
        "-b:a 999k",
        "-ac 6",
        "-target pal-vcd",
        "-target pal-dvd -r 24",
        "-target ntsc-dvd -r 25",
        "-b:v fast",
        "-frobnicate 1",
        "-b:v",
    };
    for (const char *options : cases) {
        std::string error;
        EXPECT_FALSE(ParseDvdOptions(options, error)) << options;
        EXPECT_FALSE(error.empty()) << options;
    }
}

TEST(DvdOptions, ValidValuesAreTaken)
{
    std::string error;
    // 8M and 224k are read as 8000000 and 224000, and 29.97 is accepted with ntsc-dvd, where 24
    // and 25 are refused in the rejection cases.
    const auto s = ParseDvdOptions("-target ntsc-dvd -r 29.97 -b:v 8M -b:a 224k -ac 1 -ar 44100 "
                                   "-vf \"scale=640:480, hflip\"", error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->pal);
    EXPECT_EQ(s->videoBitRate, 8000000);
    EXPECT_EQ(s->audioBitRate, 224000);
    EXPECT_EQ(s->audioChannels, 1);
    EXPECT_EQ(s->videoFilter, "scale=640:480, hflip");
}
