/*
 * Checks the cue sheet parser and writer. parseCueSheet reads a sheet relative to a base directory
 * and asks a callback for each file's size, answered here from a fixed table. It yields a Disc
 * plus one file region per track. The tests cover gap and index arithmetic in frames, source
 * offsets in each track's own sector size, refusals with their message fragments, a
 * write-then-parse round trip, and a stored table-of-contents check.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/cd/cdtoc.h"
#include "engine/cd/cuesheet.h"
#include "engine/devices/keyvaluefile.h"

using namespace corvanth::engine;
using namespace corvanth::engine::cd;

namespace {

// Files the sheets name, by size; anything else does not exist.
const std::map<std::string, int64_t> kFiles = {
    {"/d/a.bin", 1000 * 2352}, {"/d/data.iso", 200 * 2048}, {"/d/b.bin", 300 * 2352}, {"/d/mixed.bin", 100 * 2048 + 50 * 2352},
};

Result<CueSheet> parse(const std::string &text)
{
    // Sizes are in bytes, and -1 marks a file that does not exist, which the parser reports as
    // unreadable.
    return parseCueSheet(text, "/d", [](const std::string &path) -> int64_t {
        const auto it = kFiles.find(path);
        return it == kFiles.end() ? -1 : it->second;
    });
}

} // namespace

TEST(CueSheet, TracksGapsAndOffsets)
{
    // Times are frames at 75 a second. Track 1's POSTGAP 00:02:00 is 150 sectors, and track 2's
    // PREGAP 00:01:00 is a generated 75-sector pause with its INDEX 02 stored as 75. Track 3's
    // INDEX 00 at 450 and INDEX 01 at 600 make a 150-sector pregap read from the file. That ends
    // track 2 at 450 and leaves track 3 with 1000-600 = 400 sectors.
    const auto sheet = parse("REM made by hand\r\n"
                             "CATALOG 0123456789012\n"
                             "PERFORMER \"Band\"\n"
                             "FILE \"data.iso\" BINARY\n"
                             "  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n    POSTGAP 00:02:00\n"
                             "FILE a.bin BINARY\n"
                             "  TRACK 02 AUDIO\n    PREGAP 00:01:00\n    INDEX 01 00:00:00\n    INDEX 02 00:01:00\n"
                             "  TRACK 03 AUDIO\n    FLAGS DCP PRE\n    ISRC USABC2600003\n    TITLE \"Third\"\n"
                             "    INDEX 00 00:06:00\n    INDEX 01 00:08:00\n");
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    const auto &tracks = sheet->disc.sessions.at(0).tracks;
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].mode, TrackMode::Mode1);
    EXPECT_EQ(tracks[0].length, 200);
    EXPECT_EQ(tracks[0].postgap, 150);
    EXPECT_EQ(tracks[1].pregap, 75);
    EXPECT_EQ(tracks[1].sourcePregap, 0);
    EXPECT_EQ(tracks[1].length, 450) << "to track 3's INDEX 00";
    EXPECT_EQ(tracks[1].indexes, std::vector<int64_t>{75});
    EXPECT_EQ(tracks[2].sourcePregap, 150);
    EXPECT_EQ(tracks[2].pregap, 150);
    EXPECT_EQ(tracks[2].length, 1000 - 600) << "to the end of its file";
    EXPECT_TRUE(tracks[2].flags.copyPermitted && tracks[2].flags.preEmphasis);
    EXPECT_EQ(tracks[2].isrc, "USABC2600003");
    EXPECT_EQ(sheet->sources[2].file, "/d/a.bin");
    // Track 3's source starts at its INDEX 00, 450 sectors of 2352 bytes into the file, so its
    // pregap is read from there.
    EXPECT_EQ(sheet->sources[2].offset, 450u * 2352);
    EXPECT_EQ(sheet->disc.mcn, "0123456789012");
    EXPECT_EQ(sheet->disc.text.disc.performer, "Band");
    EXPECT_EQ(sheet->disc.text.track(3)->title, "Third");

    // Two sector sizes in one file: offsets add up in each track's own size.
    const auto mixed = parse("FILE mixed.bin BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n");
    ASSERT_TRUE(mixed.ok()) << mixed.error().text;
    // Track 2's INDEX 01 at 00:01:25 is 100 frames, i.e. 100 sectors of 2048 bytes. The 50*2352
    // bytes left make 50 audio sectors.
    EXPECT_EQ(mixed->sources[1].offset, 100u * 2048);
    EXPECT_EQ(mixed->disc.sessions[0].tracks[1].length, 50);
}

TEST(CueSheet, RefusesWhatItCannotBurn)
{
    struct Case {
        const char *sheet;
        const char *reason;
    };
    // The lookup gives -1 for missing.bin, hence "cannot read". Other cases: 80 frames is
    // malformed, INDEX 00 after INDEX 01 is out of order, INDEX 03 after 01 skips 02, and 20
    // minutes lies past a.bin's 1000 sectors. Two tracks both at 00:00:00 are refused as
    // "outside".
    const Case cases[] = {
        {"", "no tracks"},
        {"FILE a.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "BINARY"},
        {"FILE missing.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "cannot read"},
        {"TRACK 01 AUDIO\n", "FILE before"},
        {"FILE a.bin BINARY\n  TRACK 01 CDG\n", "unsupported track mode"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n", "no INDEX 01"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:80\n", "malformed INDEX"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:02:00\n    INDEX 00 00:03:00\n", "out of order"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    INDEX 01 00:00:00\n", "repeated"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    INDEX 03 00:01:00\n", "skips"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 20:00:00\n", "outside its file"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    ISRC XX\n", "ISRC"},
        {"CATALOG 12\n", "13 digits"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n", "outside"},
        {"FILE a.bin BINARY\n  FROB\n", "unknown command"},
    };
    for (const Case &c : cases) {
        const auto r = parse(c.sheet);
        ASSERT_FALSE(r.ok()) << c.sheet;
        EXPECT_NE(r.error().text.find(c.reason), std::string::npos) << c.sheet << " -> " << r.error().text;
    }
    std::string hundred = "FILE a.bin BINARY\n";
    for (int i = 1; i <= 100; ++i)
        hundred += "  TRACK " + std::to_string(i) + " AUDIO\n    INDEX 01 00:00:" + std::to_string(i % 75) + "\n";
    EXPECT_FALSE(parse(hundred).ok());
    // A 2 MiB sheet of one unbroken word is refused as well.
    EXPECT_FALSE(parse(std::string(2 << 20, 'x')).ok());
}

TEST(CueSheet, WrittenSheetReadsBackAsTheSameDisc)
{
    auto sheet = parse("CATALOG 0123456789012\nFILE a.bin BINARY\n"
                       "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    FLAGS DCP\n    ISRC USABC2600002\n    TITLE \"Two\"\n"
                       "    INDEX 00 00:04:00\n    INDEX 01 00:06:00\n    INDEX 02 00:07:00\n");
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    // The parsed disc is laid out before writing so the sheet carries real starts. The
    // parsed-again disc is laid out the same way before the comparison.
    Disc disc = sheet->disc;
    disc.layout();
    const std::string written = writeCueSheet(disc, "a.bin", "");
    auto again = parse(written);
    ASSERT_TRUE(again.ok()) << again.error().text << "\n" << written;
    Disc back = again->disc;
    back.layout();
    EXPECT_EQ(back, disc) << written;
}

TEST(CdToc, StoredTableReadsBackAndMalformedOnesAreRefused)
{
    CdToc toc;
    toc.mcn = "0123456789012";
    toc.methods[1] = WriteMethod::DAO96;
    Track t;
    t.number = 1;
    t.length = 500;
    t.pregap = 150;
    t.indexes = {100, 200};
    t.isrc = "USABC2600001";
    t.flags.preEmphasis = true;
    toc.tracks.push_back(t);
    CdText text;
    text.tracks.resize(1);
    text.tracks[0].title = "x";
    toc.cdText = buildCdTextPacks(text).value();
    KeyValueFile kv;
    toc.store(kv);
    CdToc back;
    ASSERT_TRUE(CdToc::restore(kv, back));
    EXPECT_EQ(back, toc);

    struct Case {
        const char *key, *value;
    };
    // One bad key per case, set in a copy of the good file, must make restore fail.
    const Case bad[] = {{"cd.track.1", "9,0,150,500,0,0"},       {"cd.track.1", "0,0,150,0,0,0"},
                        {"cd.track.1", "0,-151,150,500,0,0"},    {"cd.track.1", "0,0,150,500"},
                        {"cd.track.1.indexes", "200,100"},        {"cd.track.1.indexes", "100,500"},
                        {"cd.track.1.isrc", "nonsense"},          {"cd.mcn", "12"},
                        {"cd.text", "zz"},                        {"cd.method.1", "7"}};
    for (const Case &c : bad) {
        KeyValueFile broken = kv;
        broken.set(c.key, c.value);
        CdToc ignored;
        EXPECT_FALSE(CdToc::restore(broken, ignored)) << c.key << "=" << c.value;
    }
}
