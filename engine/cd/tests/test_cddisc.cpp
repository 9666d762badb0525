/*
 * Checks the CD disc model: how Disc::layout places tracks from their lengths, pregaps and
 * postgaps, how a write method reshapes gaps, what validate rejects, and the free helpers for cue
 * track modes, sector sizes and minute:second:frame times. Each test builds a Disc from trackOf
 * tracks out of the shared test header. It calls layout before reading any track number, start or
 * stored count, then compares the results with LBAs worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/cd/cddisc.h"

#include "cdtestdisc.h"

using namespace corvanth::engine::cd;
using corvanth::engine::cd::test::trackOf;

TEST(CdDisc, LayoutPlacesTheLeadInPregapBeforeLbaZero)
{
    // One layout scenario: the tracks to place, the start LBA expected for each, and
    // storedSectors, the number of sectors the image holds.
    struct Case {
        const char *name;
        std::vector<Track> tracks;
        std::vector<int64_t> starts;
        int64_t stored;
    };
    // Worked numbers for the pause case: track 1 starts at 0 because its 150-sector pause is the
    // lead-in pregap. Track 2 starts at 1000+150=1150, track 3 at 1150+500+75=1725, and
    // 1725+300=2025 sectors are stored. A 300-sector first pregap puts track 1 at 150 and stores
    // the 150 extra pregap sectors plus its 100 (250). A data postgap of 150 adds to the next
    // track's 150 pause: 1000+150+150=1300.
    const Case cases[] = {
        {"no pregaps given", {trackOf(TrackMode::Audio, 1000), trackOf(TrackMode::Audio, 500)}, {0, 1000}, 1500},
        {"pauses between tracks",
         {trackOf(TrackMode::Audio, 1000, 150), trackOf(TrackMode::Audio, 500, 150), trackOf(TrackMode::Audio, 300, 75)},
         {0, 1150, 1725},
         2025},
        {"hidden pregap of track 1", {trackOf(TrackMode::Audio, 100, 300)}, {150}, 250},
        {"data then audio with postgap",
         {trackOf(TrackMode::Mode1, 1000, 0, 150), trackOf(TrackMode::Audio, 500, 150)},
         {0, 1300},
         1800},
    };
    for (const Case &c : cases) {
        Disc d;
        d.sessions.push_back(Session{c.tracks});
        // layout numbers the tracks from 1 and assigns their starts; every check below depends on
        // it having run.
        d.layout();
        ASSERT_EQ(d.trackCount(), int(c.starts.size())) << c.name;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(d.sessions[0].tracks[i].number, int(i) + 1) << c.name;
            EXPECT_EQ(d.sessions[0].tracks[i].start, c.starts[i]) << c.name << " track " << i + 1;
        }
        // In every case the session begins the lead-in pregap before LBA 0, so a first track with
        // no pregap of its own still sits at 0.
        EXPECT_EQ(d.sessions[0].start(), -kLeadInPregap) << c.name;
        EXPECT_EQ(d.storedSectors(), c.stored) << c.name;
    }
}

TEST(CdDisc, AppendedSessionAndWriteMethods)
{
    Disc d;
    d.sessions.push_back(Session{{trackOf(TrackMode::Audio, 400, 0), trackOf(TrackMode::Audio, 400, 30)}});
    // layout(5000, 3) places the session at LBA 5000 and numbers its tracks from 3. Track 1's
    // pregap of 0 stays 0, so it starts exactly at 5000, and track 2 follows at 5000+400+30=5430.
    d.layout(5000, 3);
    EXPECT_EQ(d.sessions[0].tracks[0].number, 3);
    EXPECT_EQ(d.sessions[0].tracks[0].start, 5000) << "only a disc's first track owns the lead-in pregap";
    EXPECT_EQ(d.sessions[0].tracks[1].start, 5430);

    // The copies are laid out again with layout's defaults, so starts count from 0: under TAO the
    // 30-sector pause grows to 150 (400+150=550), while DAO96 keeps it (400+30=430).
    Disc tao = d;
    tao.applyWriteMethod(WriteMethod::TAO);
    tao.layout();
    EXPECT_EQ(tao.sessions[0].tracks[1].start, 400 + 150);
    Disc dao = d;
    dao.applyWriteMethod(WriteMethod::DAO96);
    dao.layout();
    EXPECT_EQ(dao.sessions[0].tracks[1].start, 430);
}

TEST(CdDisc, ValidationNamesTheFault)
{
    struct Case {
        const char *name;
        void (*change)(Disc &);
        const char *expect; // part of the reason, or empty for a valid disc
    };
    // Each case changes a one-track, 500-sector audio disc. An index of 1000 lies past the track's
    // end, the dashed ISRC fails while the 12-character form passes, and resize copies track 1
    // until there are 100 tracks, one more than 99 allows.
    const Case cases[] = {
        {"valid", [](Disc &) {}, ""},
        {"empty track", [](Disc &d) { d.sessions[0].tracks[0].length = 0; }, "no sectors"},
        {"index past the end", [](Disc &d) { d.sessions[0].tracks[0].indexes = {10, 1000}; }, "indexes"},
        {"indexes out of order", [](Disc &d) { d.sessions[0].tracks[0].indexes = {20, 10}; }, "indexes"},
        {"bad ISRC", [](Disc &d) { d.sessions[0].tracks[0].isrc = "US-ABC-26-00001"; }, "ISRC"},
        {"good ISRC", [](Disc &d) { d.sessions[0].tracks[0].isrc = "USABC2600001"; }, ""},
        {"bad MCN", [](Disc &d) { d.mcn = "12345"; }, "13 digits"},
        {"100 tracks", [](Disc &d) { d.sessions[0].tracks.resize(100, d.sessions[0].tracks[0]); }, "99"},
        {"no tracks", [](Disc &d) { d.sessions.clear(); }, "no tracks"},
    };
    for (const Case &c : cases) {
        Disc d;
        d.sessions.push_back(Session{{trackOf(TrackMode::Audio, 500)}});
        c.change(d);
        // layout runs even after a change that removes every session, so validate sees the numbers
        // and starts the disc would actually carry.
        d.layout();
        const std::string why = d.validate();
        if (std::string(c.expect).empty())
            EXPECT_EQ(why, "") << c.name;
        else
            EXPECT_NE(why.find(c.expect), std::string::npos) << c.name << ": " << why;
    }
}

TEST(CdDisc, ModesTimesAndAddresses)
{
    struct ModeCase {
        const char *cue;
        TrackMode mode;
        std::size_t size;
        bool mode2;
    };
    // Cue mode names match regardless of case ("mode1/2048"). The size is the bytes per sector
    // read from the source, and only the two MODE2 forms report isMode2.
    const ModeCase modes[] = {{"AUDIO", TrackMode::Audio, 2352, false},
                              {"mode1/2048", TrackMode::Mode1, 2048, false},
                              {"MODE1/2352", TrackMode::Mode1Raw, 2352, false},
                              {"MODE2/2336", TrackMode::Mode2, 2336, true},
                              {"MODE2/2352", TrackMode::Mode2Raw, 2352, true}};
    for (const ModeCase &m : modes) {
        ASSERT_EQ(parseCueMode(m.cue), m.mode) << m.cue;
        EXPECT_EQ(sourceSectorSize(m.mode), m.size) << m.cue;
        EXPECT_EQ(isMode2(m.mode), m.mode2) << m.cue;
    }
    EXPECT_FALSE(parseCueMode("CDG").has_value());

    // Times are minutes:seconds:frames at 75 frames a second: 00:02:00 = 2*75 = 150; 79:59:74 =
    // (79*60+59)*75+74 = 359999. Single digits are accepted, so 1:2:3 = 62*75+3 = 4653.
    EXPECT_EQ(textToFrames("00:02:00"), 150);
    EXPECT_EQ(textToFrames("79:59:74"), 359999);
    EXPECT_EQ(textToFrames("1:2:3"), 4653);
    // Each of these returns -1: empty text, 60 seconds, 75 frames, two or four fields, a
    // non-digit, an empty field and an overlong minute field.
    for (const char *bad : {"", "00:60:00", "00:00:75", "00:00", "a:00:00", "00::00", "00:00:00:00", "123456:00:00"})
        EXPECT_EQ(textToFrames(bad), -1) << bad;
    // framesToText pads every field to two digits, so 4653 prints as 01:02:03.
    EXPECT_EQ(framesToText(359999), "79:59:74");
    EXPECT_EQ(framesToText(4653), "01:02:03");

    // MSF addresses run 150 frames ahead of LBA, so LBA 0 is 00:02:00 and LBA -150 is 00:00:00.
    const Msf zero = msfOfLba(0);
    EXPECT_EQ(zero.second, 2);
    const Msf first = msfOfLba(-150);
    EXPECT_EQ(first.minute + first.second + first.frame, 0);
}
