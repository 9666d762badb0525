/*
 * Tests the cue sheet reader end to end. Most checks go through parse(), which reads a sheet
 * against the kFiles table of sizes, not real files. The later tests write BIN, WAV and other
 * files into a TempDir and call readCueSheet, cueTrackSources, sheetFiles and outlineCueSheet.
 * They compare the bytes each track source gives with pattern() data. Times are in 75-per-second
 * sectors, so 00:02:00 is 150 and 00:01:25 is 100.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/tests/countingdecoder.h"
#include "engine/cd/cdtextpacks.h"
#include "engine/cd/cuewriter.h"
#include "engine/cue/cuesheet.h"

using namespace corvanth::engine;
using namespace corvanth::engine::cd;
using namespace corvanth::engine::cue;

namespace {

// Files the sheets name, by their bytes as tracks count them; anything
// else does not exist.
const std::map<std::string, int64_t> kFiles = {
    {"/d/a.bin", 1000 * 2352},  {"/d/data.iso", 200 * 2048},     {"/d/b.bin", 300 * 2352},
    {"/d/mixed.bin", 100 * 2048 + 50 * 2352}, {"/d/song.wav", 400 * 2352 + 1000},
    {"/d/cut.bin", 10 * 2352 + 400},          {"/d/cut.iso", 10 * 2048 + 400},
};

// Reads sheets as if they sat in /d. The size lookup answers from kFiles and gives -1 for any
// other path, which the reader reports as "the file /d/missing.bin is missing". song.wav is sized
// in audio bytes with no header.
Result<CueSheet> parse(const std::string &text)
{
    return parseCueSheet(text, "/d", [](const std::string &path, FileType) -> int64_t {
        const auto it = kFiles.find(path);
        return it == kFiles.end() ? -1 : it->second;
    });
}

// One audio track in a.bin, whose 1000 sectors leave room for any index the cases use; the caller
// adds the INDEX lines.
std::string oneTrack(const std::string &indexLines)
{
    return "FILE a.bin BINARY\n  TRACK 01 AUDIO\n" + indexLines;
}

class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/cuesheet-XXXXXX";
        // mkdtemp fills in the XXXXXX of the local array in place, and path copies the result.
        path = ::mkdtemp(tmpl);
    }
    // remove_all takes the folder along with every file, link and pipe a test made in it.
    ~TempDir() { std::filesystem::remove_all(path); }
    // Writes the bytes in binary mode, with no line-end translation, and returns the full path for
    // use in sheets and checks.
    std::string file(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path + "/" + name, std::ios::binary) << bytes;
        return path + "/" + name;
    }
    std::string path;
};

std::string le32(uint32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A WAV file of CD audio holding `pcm`.
std::string wav(const std::string &pcm)
{
    // A 44-byte little-endian WAV header: a 16-byte fmt chunk for PCM format 1, two channels,
    // 44100 Hz, 176400 bytes a second and 4-byte frames of 16 bits, then the data chunk. The RIFF
    // size is 36 plus the data because it leaves out the first 8 bytes.
    return "RIFF" + le32(uint32_t(36 + pcm.size())) + "WAVEfmt " + le32(16) + std::string("\1\0\2\0", 4) + le32(44100)
        + le32(44100 * 4) + std::string("\4\0\20\0", 4) + "data" + le32(uint32_t(pcm.size())) + pcm;
}

std::string pattern(std::size_t bytes, int seed)
{
    std::string s(bytes, '\0');
    // Each byte is 7i plus the sector number plus the seed, modulo 256, so a sector differs from
    // its neighbours and seeds tell files apart: byte 2352 with seed 1 is (16464 + 1 + 1) & 0xFF =
    // 82.
    for (std::size_t i = 0; i < bytes; ++i)
        s[i] = char((i * 7 + i / 2352 + std::size_t(seed)) & 0xFF);
    return s;
}

std::string readAll(TrackSource &source)
{
    std::string out;
    // Room for 64 sectors of the largest size, 2352 bytes; n * sectorSize() appends only what the
    // source filled.
    std::vector<std::uint8_t> buf(64 * 2352);
    while (const std::size_t n = source.read(buf.data(), 64))
        out.append(reinterpret_cast<const char *>(buf.data()), n * source.sectorSize());
    // Checked after read returns 0, so a source that stops early on an error cannot pass as a
    // short one.
    EXPECT_EQ(source.errorText(), "");
    return out;
}

} // namespace

TEST(CueSheet, TracksGapsAndOffsets)
{
    // Track 3's INDEX 00 at 00:06:00 is sector 450 and its INDEX 01 at 00:08:00 is 600. So it has
    // 150 sectors of source pregap, its PREGAP adds 10 more, and its source starts at byte 450 *
    // 2352. Track 2 runs from 0 to 450, with INDEX 02 75 sectors in.
    const auto sheet = parse("REM made by hand\r\n"
                             "CATALOG 0123456789012\n"
                             "PERFORMER \"Band\"\n"
                             "FILE \"data.iso\" BINARY\n"
                             "  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n    POSTGAP 00:02:00\n"
                             "FILE a.bin BINARY\n"
                             "  TRACK 02 AUDIO\n    PREGAP 00:01:00\n    INDEX 01 00:00:00\n    INDEX 02 00:01:00\n"
                             "  TRACK 03 AUDIO\n    FLAGS DCP PRE\n    ISRC USABC2600003\n    TITLE \"Third\"\n"
                             "    PREGAP 00:00:10\n    INDEX 00 00:06:00\n    INDEX 01 00:08:00\n");
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    const auto &tracks = sheet->disc.sessions.at(0).tracks;
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].mode, TrackMode::Mode1);
    // data.iso's 200 sectors of 2048 bytes give 200; POSTGAP 00:02:00 is 150.
    EXPECT_EQ(tracks[0].length, 200);
    EXPECT_EQ(tracks[0].postgap, 150);
    EXPECT_EQ(tracks[1].pregap, 75);
    // A PREGAP without an INDEX 00 is generated: none of it is read from a.bin.
    EXPECT_EQ(tracks[1].sourcePregap, 0);
    EXPECT_EQ(tracks[1].length, 450) << "to track 3's INDEX 00";
    EXPECT_EQ(tracks[1].indexes, std::vector<int64_t>{75});
    EXPECT_EQ(tracks[2].sourcePregap, 150);
    EXPECT_EQ(tracks[2].pregap, 160) << "a PREGAP beside an INDEX 00 adds to it";
    EXPECT_EQ(tracks[2].length, 1000 - 600) << "to the end of its file";
    EXPECT_TRUE(tracks[2].flags.copyPermitted && tracks[2].flags.preEmphasis);
    EXPECT_EQ(tracks[2].isrc, "USABC2600003");
    EXPECT_EQ(sheet->sources[2].file, "/d/a.bin");
    EXPECT_EQ(sheet->sources[2].offset, 450u * 2352);
    EXPECT_EQ(sheet->disc.mcn, "0123456789012");
    EXPECT_EQ(sheet->disc.text.disc.performer, "Band");
    EXPECT_EQ(sheet->disc.text.track(3)->title, "Third");

    // Two sector sizes in one file: offsets add up in each track's own size.
    const auto mixed = parse("FILE mixed.bin BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n");
    ASSERT_TRUE(mixed.ok()) << mixed.error().text;
    // INDEX 01 00:01:25 is sector 100, counted in track 1's 2048-byte sectors, so track 2 starts
    // at byte 204800 and its length is the 50 audio sectors after that.
    EXPECT_EQ(mixed->sources[1].offset, 100u * 2048);
    EXPECT_EQ(mixed->disc.sessions[0].tracks[1].length, 50);

    // Sheets from other tools: keywords in any case, no last line break, a
    // BOM, an empty INDEX 00, MOTOROLA and WAVE files.
    const auto other = parse("\xEF\xBB\xBF" "file \"a.bin\" motorola\n  track 1 audio\n    index 00 00:00:00\n"
                             "    index 01 00:00:00\nFILE song.wav WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
                             "  TRACK 03 AUDIO\n    INDEX 01 00:03:00");
    ASSERT_TRUE(other.ok()) << other.error().text;
    const auto &o = other->disc.sessions[0].tracks;
    // An INDEX 00 at INDEX 01's time is dropped, so no source pregap is left.
    EXPECT_EQ(o[0].sourcePregap, 0);
    EXPECT_EQ(other->sources[0].type, FileType::Motorola);
    EXPECT_EQ(other->sources[1].type, FileType::Wave);
    // In song.wav, track 2 runs from 00:01:00 (75) to 00:03:00 (225), which is 150 sectors. Track
    // 3 gets the last 175 whole sectors plus one for the 1000 trailing bytes.
    EXPECT_EQ(o[1].length, 150);
    EXPECT_EQ(o[2].length, 400 - 225 + 1) << "decoded audio's last part-sector is filled up";

    // A BIN cut inside a sector: audio keeps its end in a sector filled up
    // with silence, a data track's part-sector is no sector of the disc.
    for (const auto &[file, mode, sectors] : {std::tuple{"cut.bin", "AUDIO", 11}, std::tuple{"cut.iso", "MODE1/2048", 10}}) {
        // cut.bin's 10 sectors and 400 bytes give 11 as audio; cut.iso's 400 extra bytes are
        // dropped, which leaves 10.
        const auto cut = parse(std::string("FILE ") + file + " BINARY\n  TRACK 01 " + mode + "\n    INDEX 01 00:00:00\n");
        ASSERT_TRUE(cut.ok()) << cut.error().text;
        EXPECT_EQ(cut->disc.sessions[0].tracks[0].length, sectors) << file;
    }
}

TEST(CueSheet, RefusesWhatItCannotBurnAndWhatLibcueWouldLetThrough)
{
    struct Case {
        std::string sheet;
        const char *reason;
    };
    const Case cases[] = {
        {"", "no tracks"},
        {"FILE a.ogg OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "type OGG cannot be burned"},
        {"FILE my disc.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "line 1: FILE needs a name (quoted"},
        {"FILE song.wav WAVE\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n", "audio tracks only"},
        {"REM\nFILE missing.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "line 2: the file /d/missing.bin is missing"},
        {"TRACK 01 AUDIO\n", "line 1: TRACK needs a FILE"},
        {"FILE a.bin BINARY\n  TRACK 01 CDG\n", "unsupported track mode"},
        {"FILE a.bin BINARY\n  TRACK 01 CDI/2352\n    INDEX 01 00:00:00\n", "unsupported track mode"},
        {oneTrack(""), "no INDEX 01"},
        {oneTrack("    INDEX 01 00:00:80\n"), "line 3: malformed INDEX"},
        {oneTrack("    INDEX 01 00:00:99\n"), "malformed INDEX"},
        {oneTrack("    INDEX 150 00:00:00\n    INDEX 01 00:01:00\n"), "malformed INDEX"},
        {oneTrack("    INDEX 01 00:02:00\n    INDEX 00 00:03:00\n"), "out of order"},
        {oneTrack("    INDEX 01 00:00:00\n    INDEX 01 00:00:00\n"), "out of order"},
        {oneTrack("    INDEX 01 00:02:00\n    INDEX 02 00:01:00\n"), "out of order"},
        {oneTrack("    INDEX 01 00:00:00\n    INDEX 03 00:01:00\n"), "skipped"},
        {oneTrack("    INDEX 01 20:00:00\n"), "outside its file"},
        {oneTrack("    FLAGS DCP LOUD\n"), "unknown flag"},
        {oneTrack("    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"), "out"},
        {oneTrack("    INDEX 01 00:00:00\nFILE b.bin BINARY\n    INDEX 02 00:00:00\n"), "in its own file"},
        {oneTrack("    INDEX 01 00:00:00\n") + std::string("\0", 1), "not a text"},
        {std::string("F\0I\0L\0E\0", 8), "not a text"}, // UTF-16 without its mark
        {"FILE a.bin BINARY\r  TRACK 01 AUDIO\r\r    INDEX 01 00:00:80\r", "line 4: malformed INDEX"},
        {"FILE a.bin BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:06:20\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:04:20\r\n",
         "line 5: indexes out of order: 00:04:20 comes after 00:06:20 on line 3"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:06:20\n  TRACK 02 AUDIO\n    INDEX 00 00:07:00\n"
         "    INDEX 01 00:06:30\n", "line 6: indexes out of order: 00:06:30 comes after 00:07:00 on line 5"},
        {oneTrack("    INDEX \"01 00:00:00\n"), "line 3: a quoted text is not closed"},
        {oneTrack("    INDEX 01 00:00:00 " + std::string(5000, ' ') + "\n"), "line 3: the line is too long"},
        {oneTrack("    INDEX 00 00:01:00\nFILE b.bin BINARY\nFILE song.wav WAVE\n    INDEX 01 00:00:00\n"),
         "gap must lie in the file just before"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:05:00\n  TRACK 02 AUDIO\n    INDEX 00 00:04:00\n"
         "FILE b.bin BINARY\n    INDEX 01 00:00:00\n", "line 5: indexes out of order: 00:04:00 comes after 00:05:00 on line 3"},
        {"FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 20:00:00\n"
         "FILE b.bin BINARY\n    INDEX 01 00:00:00\n", "outside"},
        {oneTrack("    TRACK 01 AUDIO\n"), "INDEX 01"},
        // The start of track 2's file is track 1's, as data it cannot be.
        {"FILE a.bin BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\nFILE b.bin BINARY\n  TRACK 02 AUDIO\n"
         "    INDEX 01 00:02:00\n",
         "Track 2: the start of /d/b.bin before its first index belongs to track 1, which has another mode"},
        // Lines libcue complains about on stderr and then reads past.
        {oneTrack("    INDEX 01 00:00:00\nCDTEXTFILE \"a.cdt\"\n"), "could not be read (syntax error)"},
        {oneTrack("    INDEX 01 00:00:00\nFILE b.bin BINARY\nFILE a.bin BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"),
         "too many files"},
    };
    for (const Case &c : cases) {
        const auto r = parse(c.sheet);
        ASSERT_FALSE(r.ok()) << c.sheet;
        EXPECT_NE(r.error().text.find(c.reason), std::string::npos) << c.sheet << " -> " << r.error().text;
    }
    // 100 tracks in one file. Track numbers wrap from 99 back to 1, and each INDEX 01 is one
    // sector after the one before (i = 80 gives 00:01:5). The error looked for is the 99-track
    // limit.
    std::string hundred = "FILE a.bin BINARY\n";
    for (int i = 1; i <= 100; ++i)
        hundred += "  TRACK " + std::to_string((i - 1) % 99 + 1) + " AUDIO\n    INDEX 01 00:0" + std::to_string(i / 75) + ":"
            + std::to_string(i % 75) + "\n";
    EXPECT_NE(parse(hundred).error().text.find("at most 99"), std::string::npos);
    // 2 << 20 is 2 MiB of blanks, which must be refused as too large.
    EXPECT_NE(parse(std::string(2 << 20, ' ')).error().text.find("too large"), std::string::npos);
}

// A flaw in a line that only carries a text costs that line: the sheet is
// read without it, and the line is named.
TEST(CueSheet, FlawedTextLinesAreSkippedAndNamed)
{
    struct Case {
        std::string line;
        const char *skipped; // empty: the line is read
    };
    const Case cases[] = {
        {"TITLE Plain Disc", "line 1 skipped: TITLE needs one text, quoted when it has blanks"},
        {"CATALOG 123456789012", "line 1 skipped: the catalogue number must have 13 digits"},
        {"ISRC USABC2600001", "line 1 skipped: ISRC outside a track"},
        {"PERFORMER \"open", "line 1 skipped: a quoted text is not closed"},
        {"SONGWRITER ab\"c", "line 1 skipped: a quote inside the text of SONGWRITER"},
        {"DATE 2001", "line 1 skipped: unknown command DATE"},
        {"TITLE \"" + std::string(5000, 'x') + "\"", "line 1 skipped: the line is too long"},
        {"REM COMMENT \"ExactAudioCopy v1.6" + std::string(5000, ' '), ""},
        {"performer Solo", ""},
    };
    for (const Case &c : cases) {
        const auto sheet = parse("\xEF\xBB\xBF" + c.line + "\r\nFILE a.bin BINARY\r\n  TRACK 01 AUDIO\r\n"
                                 "    ISRC XX\r\n    title a b c\r\n    INDEX 01 00:00:00\r\n"
                                 "CATALOG 0123456789012\r\n");
        ASSERT_TRUE(sheet.ok()) << c.line.substr(0, 40) << " -> " << sheet.error().text;
        const std::vector<std::string> want = {
            std::string("Cue sheet ") + c.skipped, "Cue sheet line 4 skipped: malformed ISRC XX",
            "Cue sheet line 5 skipped: TITLE needs one text, quoted when it has blanks",
            "Cue sheet line 7 skipped: CATALOG must come before the first FILE"};
        // An empty skipped text, for a line that is read, drops the first expected message.
        EXPECT_EQ(sheet->skipped, std::vector<std::string>(want.begin() + (*c.skipped ? 0 : 1), want.end()))
            << c.line.substr(0, 40);
        // The track keeps all 1000 sectors. ISRC XX, the unquoted three-word title and the CATALOG
        // after FILE are left out, so isrc, title and mcn stay empty.
        EXPECT_EQ(sheet->disc.sessions.at(0).tracks.at(0).length, 1000);
        EXPECT_EQ(sheet->disc.sessions[0].tracks[0].isrc, "");
        EXPECT_EQ(sheet->disc.text.track(1) ? sheet->disc.text.track(1)->title : "", "");
        EXPECT_EQ(sheet->disc.mcn, "");
    }
    // A lower-case line is read, as are texts of one bare word.
    const auto read = parse("performer Solo\ntitle \"The Disc\"\nFILE a.bin BINARY\n  TRACK 01 AUDIO\n    isrc USABC2600001\n"
                            "    INDEX 01 00:00:00\n");
    ASSERT_TRUE(read.ok()) << read.error().text;
    EXPECT_EQ(read->disc.text.disc.performer, "Solo");
    EXPECT_EQ(read->disc.text.disc.title, "The Disc");
    EXPECT_EQ(read->disc.sessions[0].tracks[0].isrc, "USABC2600001");

    // However many lines are flawed, only so many are named.
    std::string many;
    // 5000 unknown NOTE lines: the sheet still reads, and the named lines stop at
    // kMaxSkippedLines.
    for (int i = 0; i < 5000; ++i)
        many += "NOTE " + std::to_string(i) + "\n";
    const auto lots = parse(many + oneTrack("    INDEX 01 00:00:00\n"));
    ASSERT_TRUE(lots.ok()) << lots.error().text;
    EXPECT_EQ(lots->skipped.size(), kMaxSkippedLines);
}

// A ripper's sheet of one file per track with the gaps appended to the
// track before: a track's INDEX 00 lies in the file before its own. That
// end of the file is the track's pregap on the disc.
TEST(CueSheet, GapAppendedToTheFileBeforeIsThePregapOfItsTrack)
{
    // Track 2's INDEX 00 at 00:12:00 is sector 900 of a.bin. So track 1 keeps 900 sectors, and the
    // gap is a.bin's last 100 from byte 900 * 2352. Track 2 is b.bin's first 150 sectors, up to
    // track 3's INDEX 01 at 00:02:00.
    const auto sheet = parse("FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    ISRC USABC2600002\n    INDEX 00 00:12:00\n"
                             "FILE \"b.bin\" BINARY\n    INDEX 01 00:00:00\n"
                             "  TRACK 03 AUDIO\n    INDEX 01 00:02:00\n");
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    const auto &tracks = sheet->disc.sessions.at(0).tracks;
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].length, 900) << "track 1 ends where track 2's INDEX 00 lies";
    EXPECT_EQ(tracks[1].sourcePregap, 100);
    EXPECT_EQ(tracks[1].pregap, 100);
    EXPECT_EQ(tracks[1].length, 150);
    EXPECT_EQ(sheet->sources[1].file, "/d/b.bin");
    EXPECT_EQ(sheet->sources[1].offset, 0u);
    EXPECT_EQ(sheet->sources[1].gapFile, "/d/a.bin");
    EXPECT_EQ(sheet->sources[1].gapOffset, 900u * 2352);
    EXPECT_EQ(sheet->sources[1].gapSectors, 100);
    EXPECT_EQ(sheet->sources[2].offset, 150u * 2352);
    EXPECT_EQ(tracks[1].isrc, "USABC2600002");
    EXPECT_EQ(sheet->disc.text.track(2)->title, "Two");

    // The pregap goes on in the track's own file up to its INDEX 01.
    const auto later = parse("FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                             "    INDEX 00 00:12:00\nFILE b.bin BINARY\n    INDEX 01 00:01:00\n"
                             "  TRACK 03 AUDIO\n    INDEX 01 00:02:00\n");
    ASSERT_TRUE(later.ok()) << later.error().text;
    // INDEX 01 at 00:01:00 adds 75 pregap sectors at b.bin's start, 175 in all. gapSectors counts
    // only the 100 in a.bin, and 150 - 75 = 75 remain as the track.
    EXPECT_EQ(later->disc.sessions[0].tracks[1].sourcePregap, 100 + 75);
    EXPECT_EQ(later->disc.sessions[0].tracks[1].length, 75);
    EXPECT_EQ(later->sources[1].offset, 0u);
    EXPECT_EQ(later->sources[1].gapSectors, 100);

    // A track that begins in the file before without an INDEX 00 has no gap.
    const auto plain = parse("FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                             "FILE b.bin BINARY\n    INDEX 01 00:00:00\n");
    ASSERT_TRUE(plain.ok()) << plain.error().text;
    // Without an INDEX 00, track 2 takes nothing of a.bin, and track 1 runs to its end.
    EXPECT_EQ(plain->disc.sessions[0].tracks[0].length, 1000);
    EXPECT_EQ(plain->disc.sessions[0].tracks[1].sourcePregap, 0);
    EXPECT_EQ(plain->sources[1].gapSectors, 0);

    // Nor does one whose own file begins before its first index, INDEX 00
    // or 01: the track before runs on to there.
    for (const char *indexes : {"    INDEX 01 00:02:00\n", "    INDEX 00 00:01:00\n    INDEX 01 00:02:00\n"}) {
        SCOPED_TRACE(indexes);
        const auto onward = parse(std::string("FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                              "FILE b.bin BINARY\n  TRACK 02 AUDIO\n")
                                  + indexes);
        ASSERT_TRUE(onward.ok()) << onward.error().text;
        const bool index0 = std::string(indexes).find("INDEX 00") != std::string::npos;
        // b.bin's sectors before track 2's first index go to track 1 as its tail: 150 before an
        // INDEX 01 at 00:02:00, or 75 before an INDEX 00 at 00:01:00. Track 2's source starts
        // where the tail ends; with an INDEX 00, its pregap is the 75 sectors between the indexes.
        const int64_t tail = index0 ? 75 : 150;
        EXPECT_EQ(onward->disc.sessions[0].tracks[0].length, 1000 + tail);
        EXPECT_EQ(onward->sources[0].tailFile, "/d/b.bin");
        EXPECT_EQ(onward->sources[0].tailSectors, tail);
        EXPECT_EQ(onward->disc.sessions[0].tracks[1].sourcePregap, 150 - tail);
        EXPECT_EQ(onward->disc.sessions[0].tracks[1].length, 150);
        EXPECT_EQ(onward->sources[1].offset, std::uint64_t(tail) * 2352);
    }
}

TEST(CueSheet, WrittenSheetReadsBackAsTheSameDisc)
{
    auto sheet = parse("CATALOG 0123456789012\nFILE a.bin BINARY\n"
                       "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    FLAGS DCP\n    ISRC USABC2600002\n    TITLE \"Two\"\n"
                       "    INDEX 00 00:04:00\n    INDEX 01 00:06:00\n    INDEX 02 00:07:00\n");
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    Disc disc = sheet->disc;
    disc.layout();
    // The disc is written as a sheet naming a.bin, read back through parse() and compared with the
    // first, each after layout().
    const std::string written = writeCueSheet(disc, "a.bin", "");
    auto again = parse(written);
    ASSERT_TRUE(again.ok()) << again.error().text << "\n" << written;
    Disc back = again->disc;
    back.layout();
    EXPECT_EQ(back, disc) << written;
}

TEST(CueSheet, FilesResolveWithoutCaseAndSourcesDeliverTheirAudio)
{
    TempDir dir;
    // Disc.BIN holds the pattern with each byte pair swapped, so the MOTOROLA source must swap it
    // back to first; second is 100 sectors and 600 bytes.
    const std::string first = pattern(200 * 2352, 1), second = pattern(100 * 2352 + 600, 2);
    std::string swapped = first;
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    dir.file("Disc.BIN", swapped);
    dir.file("Song.wav", wav(second));
    const std::string cue = dir.file("disc.cue", "FILE \"disc.bin\" MOTOROLA\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                                 "FILE \"song.WAV\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
                                                 "  TRACK 03 AUDIO\n    INDEX 00 00:00:50\n    INDEX 01 00:01:00\n");
    // Names resolve without regard to case, so disc.bin finds Disc.BIN; a name that matches
    // nothing comes back joined to the folder as written.
    EXPECT_EQ(resolveSheetFile(dir.path, "disc.bin"), dir.path + "/Disc.BIN");
    EXPECT_EQ(resolveSheetFile(dir.path, "none.bin"), dir.path + "/none.bin");

    auto sheet = readCueSheet(cue);
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    const auto &tracks = sheet->disc.sessions[0].tracks;
    ASSERT_EQ(tracks.size(), 3u);
    // In song.wav, track 3's INDEX 00 at 00:00:50 is sector 50 and its INDEX 01 is 75. Track 2
    // gets 50; track 3 gets a pregap of 25 and 100 + 1 - 75 = 26 sectors, the 600 trailing bytes
    // making the extra one.
    EXPECT_EQ(tracks[1].length, 50);
    EXPECT_EQ(tracks[2].sourcePregap, 25);
    EXPECT_EQ(tracks[2].length, 26);
    auto sources = cueTrackSources(sheet.value());
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_TRUE(readAll(*sources[0]) == first) << "MOTOROLA audio comes out little-endian";
    EXPECT_TRUE(readAll(*sources[1]) == second.substr(0, 50 * 2352));
    // Track 3's source starts at its INDEX 00, byte 50 * 2352. The 50 sectors and 600 bytes after
    // it are filled with zeros to 51 sectors.
    std::string tail = second.substr(50 * 2352);
    tail.resize(51 * 2352, '\0');
    EXPECT_TRUE(readAll(*sources[2]) == tail) << "from INDEX 00 on, its last sector filled with silence";

    auto files = sheetFiles(cue);
    ASSERT_TRUE(files.ok()) << files.error().text;
    ASSERT_EQ(files->size(), 2u);
    EXPECT_TRUE((*files)[0].exists && (*files)[1].exists);
    EXPECT_EQ((*files)[0].size, int64_t(swapped.size()));
    EXPECT_EQ((*files)[1].size, int64_t(second.size())) << "an audio file counts its audio, not its header";
    std::filesystem::remove(dir.path + "/Song.wav");
    auto gone = sheetFiles(cue);
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE((*gone)[1].exists);
    auto outline = outlineCueSheet(cue);
    ASSERT_TRUE(outline.ok()) << outline.error().text;
    EXPECT_EQ(unreadableFile(*outline), "Cue sheet line 4: the file " + dir.path + "/song.WAV is missing");
    ::chmod((dir.path + "/Disc.BIN").c_str(), 0);
    // A user whom file modes do not stop can still read the file; the unreadable check is then
    // skipped.
    if (::access((dir.path + "/Disc.BIN").c_str(), R_OK) != 0) { // not as root
        EXPECT_EQ(unreadableFile(*outline), "Cue sheet line 1: cannot read " + dir.path + "/Disc.BIN");
    }
    ::chmod((dir.path + "/Disc.BIN").c_str(), 0644);
}

// The disc gets the same audio as the files hold, in their order: the gap
// read from the end of the file before, then the track's own file.
TEST(CueSheet, AppendedGapIsReadFromTheFileBefore)
{
    TempDir dir;
    const std::string one = pattern(100 * 2352, 4), two = pattern(60 * 2352 + 700, 5);
    dir.file("01.wav", wav(one));
    dir.file("02.bin", two);
    const std::string cue = dir.file("rip.cue", "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                                "  TRACK 02 AUDIO\n    INDEX 00 00:01:10\n"
                                                "FILE \"02.bin\" BINARY\n    INDEX 01 00:00:00\n");
    auto sheet = readCueSheet(cue);
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    const auto &tracks = sheet->disc.sessions[0].tracks;
    // INDEX 00 at 00:01:10 is sector 85 of 01.wav's 100, so track 1 keeps 85 and track 2's pregap
    // is the other 15. 02.bin's 60 sectors and 700 bytes make 61, so track 2's source gives 15 +
    // 61 sectors.
    EXPECT_EQ(tracks[0].length, 85);
    EXPECT_EQ(tracks[1].sourcePregap, 15);
    EXPECT_EQ(tracks[1].length, 61) << "the BIN's last 700 bytes of audio in a sector of their own";
    auto sources = cueTrackSources(sheet.value());
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(readAll(*sources[0]) == one.substr(0, 85 * 2352));
    std::string padded = two;
    padded.resize(61 * 2352, '\0');
    EXPECT_TRUE(readAll(*sources[1]) == one.substr(85 * 2352) + padded) << "filled up with silence";
}

TEST(CueSheet, AiffAndMp3FilesAreDecodedLikeWave)
{
    TempDir dir;
    const std::string pcm = pattern(120 * 2352, 3);
    dir.file("album.pcm", pcm);
    // ffmpeg encodes the same raw PCM into both files and must be on the PATH; a nonzero exit
    // fails the test.
    for (const char *out : {"album.aiff", "album.mp3"}) {
        const std::string cmd = "ffmpeg -v error -y -f s16le -ar 44100 -ac 2 -i " + dir.path + "/album.pcm "
            + dir.path + "/" + out;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    const std::string cue = dir.file("album.cue", "FILE \"album.aiff\" AIFF\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                                  "  TRACK 02 AUDIO\n    INDEX 00 00:00:40\n    INDEX 01 00:00:50\n"
                                                  "FILE \"album.mp3\" MP3\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n");
    auto files = sheetFiles(cue);
    ASSERT_TRUE(files.ok()) << files.error().text;
    EXPECT_TRUE((*files)[0].exists && (*files)[1].exists);
    EXPECT_EQ((*files)[0].size, int64_t(pcm.size()));
    // Within a twentieth of the PCM's size, as the MP3 gives its size.
    EXPECT_NEAR(double((*files)[1].size), double(pcm.size()), double(pcm.size()) / 20) << "as the MP3 announces it";
    auto sheet = readCueSheet(cue);
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    const auto &tracks = sheet->disc.sessions[0].tracks;
    ASSERT_EQ(tracks.size(), 3u);
    // INDEX 00 at 00:00:40 and INDEX 01 at 00:00:50 give track 1 40 sectors, and track 2 a pregap
    // of 10 and 120 - 50 = 70 sectors.
    EXPECT_EQ(tracks[0].length, 40);
    EXPECT_EQ(tracks[1].sourcePregap, 10);
    EXPECT_EQ(tracks[1].length, 70);
    EXPECT_NEAR(double(tracks[2].length), 120, 2) << "an MP3's length, give or take its encoder's padding";
    auto sources = cueTrackSources(sheet.value());
    EXPECT_TRUE(readAll(*sources[0]) == pcm.substr(0, 40 * 2352));
    EXPECT_TRUE(readAll(*sources[1]) == pcm.substr(40 * 2352)) << "AIFF audio comes out as the PCM it holds";
}

// An album in one file that its sheet cuts into many tracks is decoded
// once to measure it and once to burn it, not once per track; its tracks
// still give their own audio, pregaps in the file included.
TEST(CueSheet, AFileCutIntoManyTracksIsDecodedOnce)
{
    TempDir dir;
    constexpr int kTracks = 24, kEach = 10; // sectors
    const std::string pcm = pattern(kTracks * kEach * 2352 + 1000, 5);
    dir.file("album.wav", wav(pcm));
    // Sectors as mm:ss:ff: 17 gives 00:00:17 and 4500 gives 01:00:00.
    auto msf = [](int sectors) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", sectors / 4500, sectors / 75 % 60, sectors % 75);
        return std::string(text);
    };
    std::string text = "FILE \"album.wav\" WAVE\n";
    for (int t = 0; t < kTracks; ++t) {
        text += "  TRACK " + std::string(t < 9 ? "0" : "") + std::to_string(t + 1) + " AUDIO\n";
        // Every third track (t = 2, 5, 8 and so on) gets an INDEX 00 three sectors before its
        // INDEX 01, so pregaps lie inside the one file.
        if (t % 3 == 2)
            text += "    INDEX 00 " + msf(t * kEach - 3) + "\n";
        text += "    INDEX 01 " + msf(t * kEach) + "\n";
    }
    const std::string cue = dir.file("album.cue", text);
    // Four bytes per frame of 16-bit stereo.
    const std::int64_t fileFrames = std::int64_t(pcm.size() / 4);

    audio::test::CountedDecoding counted;
    auto sheet = readCueSheet(cue);
    ASSERT_TRUE(sheet.ok()) << sheet.error().text;
    ASSERT_EQ(sheet->disc.sessions[0].tracks.size(), std::size_t(kTracks));
    EXPECT_EQ(counted.frames(), fileFrames) << "measured once";

    counted.reset();
    std::string disc;
    for (const auto &source : cueTrackSources(sheet.value()))
        disc += readAll(*source);
    // At most 2% over one pass, far below the 24 passes of decoding once per track.
    EXPECT_LE(counted.frames(), fileFrames + fileFrames / 50) << "decoded about once, not once per track";
    // 24 * 10 sectors and 1000 bytes round up to 241 sectors, and everything after the PCM must be
    // zeros.
    ASSERT_EQ(disc.size(), (pcm.size() + 2351) / 2352 * 2352);
    EXPECT_TRUE(disc.substr(0, pcm.size()) == pcm) << "every track its own stretch of the file";
    EXPECT_EQ(disc.find_first_not_of('\0', pcm.size()), std::string::npos);
}

// A sheet may name a pipe where a file should be; reading it must neither
// wait for a writer nor read from it.
TEST(CueSheet, FilesThatAreNoRegularFilesAreRefusedAtOnce)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path + "/texts.cdt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir.path + "/audio.wav").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir.path + "/pipe.cue").c_str(), 0600), 0);
    dir.file("a.wav", wav(pattern(10 * 2352, 1)));
    const std::string track = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    struct Case {
        std::string cue;
        const char *reason;
    };
    // Pipes named by CDTEXTFILE and by FILE, /dev/stdin, and a sheet that is itself a pipe.
    const Case cases[] = {
        {dir.file("cdt.cue", "CDTEXTFILE \"texts.cdt\"\nFILE \"a.wav\" WAVE\n" + track), "texts.cdt: it is not a regular file"},
        {dir.file("stdin.cue", "CDTEXTFILE \"/dev/stdin\"\nFILE \"a.wav\" WAVE\n" + track), "/dev/stdin"},
        {dir.file("audio.cue", "FILE \"audio.wav\" WAVE\n" + track), "audio.wav"},
        {dir.path + "/pipe.cue", "pipe.cue: it is not a regular file"},
    };
    for (const Case &c : cases) {
        for (bool measured : {false, true}) {
            // Each case runs both through sheetFiles and through readCueSheet on a thread of its
            // own, so a blocked open cannot hang the test thread.
            auto reading = std::async(std::launch::async, [&c, measured]() -> std::string {
                if (measured) {
                    auto sheet = readCueSheet(c.cue);
                    return sheet ? "read" : sheet.error().text;
                }
                auto files = sheetFiles(c.cue);
                return !files ? files.error().text : files->front().exists ? "listed" : "listed as missing";
            });
            // Opening a pipe's write end without blocking succeeds only while a reader waits, and
            // closing it at once lets that reader's open return.
            if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << c.cue << " blocks the reader";
                // Let the blocked open go, so that the test can end.
                for (const char *pipe : {"/texts.cdt", "/pipe.cue"})
                    ::close(::open((dir.path + pipe).c_str(), O_WRONLY | O_NONBLOCK));
            }
            const std::string why = reading.get();
            // sheetFiles does not fail on the pipe named by FILE but lists it as missing;
            // readCueSheet must give the reason.
            if (!measured && c.reason == std::string("audio.wav")) {
                EXPECT_EQ(why, "listed as missing");
                continue;
            }
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.cue << " -> " << why;
        }
    }
}

// The sheet as rippers on Windows and old Macs write it: one sheet in every
// encoding and line end, naming its file with a Windows folder, gives the
// same disc and the same texts, which CD-Text holds in ISO 8859-1.
TEST(CueSheet, SheetsWrittenOnOtherSystemsGiveOneDisc)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path + "/CD1");
    const std::string audio = pattern(30 * 2352, 6);
    dir.file("CD1/01.bin", audio);
    const std::string titleUtf8 = "Caf\xC3\xA9 Cr\xC3\xA8me", trackUtf8 = "D\xC3\xA9" "b\xC3\xBBt \xC3\x84u\xC3\x9F" "erst";
    auto sheet = [](const std::string &title, const std::string &track, const std::string &eol) {
        // FILE names the file with a backslash, which must resolve to CD1/01.bin inside the
        // folder.
        return "TITLE \"" + title + "\"" + eol + "FILE \"CD1\\01.bin\" BINARY" + eol + "  TRACK 01 AUDIO" + eol + "    TITLE \""
            + track + "\"" + eol + "    INDEX 01 00:00:00" + eol;
    };
    auto utf16 = [](const std::string &ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (std::size_t i = 0; i < ascii.size();) {
            // The test's texts are Latin-1 letters: two UTF-8 bytes each.
            unsigned c = std::uint8_t(ascii[i]);
            if (c >= 0x80) {
                // Two-byte UTF-8 letters become their code point: C3 A9 gives (0x03 << 6) | 0x29 =
                // 0xE9. Each code point is then written as one UTF-16 unit in the chosen byte
                // order, after its mark.
                c = ((c & 0x1F) << 6) | (std::uint8_t(ascii[i + 1]) & 0x3F);
                i += 2;
            } else {
                ++i;
            }
            out += bigEndian ? std::string{char(c >> 8), char(c)} : std::string{char(c), char(c >> 8)};
        }
        return out;
    };
    // The UTF-8 with a mark and UTF-16 cases encode this CR LF sheet.
    const std::string utf8 = sheet(titleUtf8, trackUtf8, "\r\n");
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", sheet(titleUtf8, trackUtf8, "\n")},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16LE with a mark", utf16(utf8, false)},
        {"UTF-16BE with a mark", utf16(utf8, true)},
        {"CR line ends", sheet(titleUtf8, trackUtf8, "\r")},
        {"ISO 8859-1", sheet("Caf\xE9 Cr\xE8me", "D\xE9" "b\xFBt \xC4u\xDF" "erst", "\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cue = dir.file("disc.cue", c.bytes);
        auto read = readCueSheet(cue);
        ASSERT_TRUE(read.ok()) << read.error().text;
        ASSERT_EQ(read->sources.size(), 1u);
        EXPECT_EQ(read->sources[0].file, dir.path + "/CD1/01.bin");
        EXPECT_EQ(read->disc.sessions[0].tracks[0].length, 30);
        EXPECT_TRUE(read->skipped.empty());
        // Every encoding must give the same UTF-8 texts, and these map back to the Latin-1 bytes
        // CD-Text keeps.
        EXPECT_EQ(read->disc.text.disc.title, titleUtf8);
        ASSERT_TRUE(read->disc.text.track(1));
        EXPECT_EQ(read->disc.text.track(1)->title, trackUtf8);
        EXPECT_EQ(utf8ToLatin1(read->disc.text.disc.title), "Caf\xE9 Cr\xE8me");
        EXPECT_EQ(utf8ToLatin1(read->disc.text.track(1)->title), "D\xE9" "b\xFBt \xC4u\xDF" "erst");
        auto sources = cueTrackSources(read.value());
        EXPECT_TRUE(readAll(*sources[0]) == audio);
        auto files = sheetFiles(cue);
        ASSERT_TRUE(files.ok()) << files.error().text;
        EXPECT_TRUE(files->at(0).exists);
        auto outline = outlineCueSheet(cue);
        ASSERT_TRUE(outline.ok());
        EXPECT_EQ(unreadableFile(*outline), "");
    }
}

// A FILE that cannot be read for another reason than its absence is not
// "missing": the reason says what is there (a folder, a pipe, a link
// loop, a link to nothing), or names the file as the sheet wrote it when
// no file of this system can be meant (a Windows drive letter, a name its
// encoding could not give).
TEST(CueSheet, AFileThatCannotBeReadIsNamedForWhatItIs)
{
    TempDir dir;
    // A folder, a pipe, a link to itself and a link to a missing file, each under a name a sheet
    // can give.
    std::filesystem::create_directory(dir.path + "/x.bin");
    ASSERT_EQ(::mkfifo((dir.path + "/p.bin").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("loop.wav", (dir.path + "/loop.wav").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere.wav", (dir.path + "/dangling.wav").c_str()), 0);
    auto utf8Sheet = [](const std::string &name) {
        return "REM\nFILE \"" + name + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    };
    // UTF-16 LE with a mark, whose FILE name holds a high surrogate alone.
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8Sheet("a?.wav")) {
        // The bytes 01 D8 are the unit 0xD801 in little-endian order, a high surrogate with no low
        // one after it; the expected name shows it as U+FFFD.
        if (c == '?')
            utf16 += std::string("\x01\xD8", 2);
        else
            utf16 += std::string{c, '\0'};
    }
    const struct {
        std::string sheet, reason;
    } cases[] = {
        {utf8Sheet("x.bin"), dir.path + "/x.bin is a folder, not a file"},
        {utf8Sheet("p.bin"), dir.path + "/p.bin is not a regular file"},
        {utf8Sheet("loop.wav"), dir.path + "/loop.wav is a link loop: its links lead round in a circle, never to a file"},
        {utf8Sheet("dangling.wav"), dir.path + "/dangling.wav is a link to a file that is missing"},
        {utf8Sheet("C:\\Music\\01.wav"),
         "the file C:\\Music\\01.wav is missing: a Windows drive letter names no folder here"},
        {utf16, "the FILE name a\xEF\xBF\xBD.wav cannot be decoded (\xEF\xBF\xBD marks what the sheet's encoding cannot give)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string cue = dir.file("disc.cue", c.sheet);
        const std::string reason = "Cue sheet line 2: " + c.reason;
        auto read = readCueSheet(cue);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().text, reason);
        auto files = sheetFiles(cue);
        ASSERT_TRUE(files.ok());
        EXPECT_FALSE(files->at(0).exists);
        EXPECT_EQ(files->at(0).fault, reason);
        auto outline = outlineCueSheet(cue);
        ASSERT_TRUE(outline.ok());
        EXPECT_EQ(unreadableFile(*outline), reason);
    }
    // A file that is not there at all is missing, and nothing more.
    const std::string cue = dir.file("gone.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    auto files = sheetFiles(cue);
    ASSERT_TRUE(files.ok());
    EXPECT_FALSE(files->at(0).exists);
    // A file that is simply absent has no fault text in the listing, though readCueSheet still
    // reports it as missing.
    EXPECT_EQ(files->at(0).fault, "");
    EXPECT_EQ(readCueSheet(cue).error().text, "Cue sheet line 1: the file " + dir.path + "/gone.bin is missing");
}
