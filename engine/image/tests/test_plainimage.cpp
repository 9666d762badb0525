// Plain dumps: the sector size and mode from the file's size and its first
// sector, and the layout checks every reader relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/image/sourceimage.h"
#include "imagefixtures.h"

using namespace corvanth::engine;
using namespace corvanth::engine::image;
using namespace corvanth::engine::image::test;

namespace {

Bytes withSync(Bytes sectors, std::uint8_t modeByte)
{
    const std::uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    std::memcpy(sectors.data(), sync, sizeof sync);
    sectors[15] = modeByte;
    return sectors;
}

} // namespace

TEST(PlainImage, SectorSizeAndModeFromSizeAndSync)
{
    struct Case {
        const char *name;
        Bytes bytes;
        cd::TrackMode mode;
        std::size_t sectorSize;
        int64_t length;
    };
    // 147 sectors of 2048 bytes are exactly 128 of 2352: only the sync tells them apart.
    const std::vector<Case> cases = {
        {"cooked", sectorsOf(0, 10, 2048), cd::TrackMode::Mode1, 2048, 10},
        {"mode1raw", withSync(sectorsOf(0, 10, 2352), 1), cd::TrackMode::Mode1Raw, 2352, 10},
        {"mode2raw", withSync(sectorsOf(0, 10, 2352), 2), cd::TrackMode::Mode2Raw, 2352, 10},
        {"audio", sectorsOf(0, 10, 2352), cd::TrackMode::Audio, 2352, 10},
        {"bothcooked", sectorsOf(0, 147, 2048), cd::TrackMode::Mode1, 2048, 147},
        {"bothraw", withSync(sectorsOf(0, 128, 2352), 1), cd::TrackMode::Mode1Raw, 2352, 128},
    };
    TempFolder dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".img");
        writeFile(path, c.bytes);
        auto image = openSourceImage(path);
        ASSERT_TRUE(image.ok()) << image.error().text;
        ASSERT_EQ(image.value()->sessions().size(), 1u);
        const std::vector<ImageTrack> tracks = image.value()->tracks();
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0].mode, c.mode);
        EXPECT_EQ(tracks[0].fileSectorSize, c.sectorSize);
        EXPECT_EQ(tracks[0].start, 0);
        EXPECT_EQ(tracks[0].length, c.length);
        EXPECT_EQ(image.value()->formatName(), "IMG");

        Bytes read(2 * c.sectorSize);
        ASSERT_TRUE(image.value()->readSectors(tracks[0], c.length - 2, 2, read.data()).ok());
        EXPECT_EQ(read, Bytes(c.bytes.end() - std::ptrdiff_t(read.size()), c.bytes.end()));
        EXPECT_FALSE(image.value()->readSectors(tracks[0], c.length - 1, 2, read.data()).ok());
    }
}

TEST(PlainImage, FilesNoReaderTakesAreRefusedWithTheReason)
{
    TempFolder dir;
    writeFile(dir.file("odd.img"), Bytes(1000, 1));
    writeFile(dir.file("empty.img"), {});
    struct Case {
        std::string path;
        int code;
        const char *text;
    };
    const std::vector<Case> cases = {
        {dir.file("odd.img"), errc::UnsupportedFormat, "Unknown format"},
        {dir.file("empty.img"), errc::UnsupportedFormat, "Unknown format"},
        {dir.file("missing.img"), errc::ReadFailed, "does not exist"},
        {dir.file(""), errc::ReadFailed, "is not a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        auto image = openSourceImage(c.path);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().code, c.code);
        EXPECT_NE(image.error().text.find(c.text), std::string::npos) << image.error().text;
    }
}

TEST(ImageLayout, InconsistentTablesAreRefused)
{
    const auto track = [](int number, int64_t start, int64_t length, int64_t pregap, std::uint64_t offset) {
        ImageTrack t;
        t.number = number;
        t.mode = cd::TrackMode::Audio;
        t.fileSectorSize = 2352;
        t.start = start;
        t.length = length;
        t.pregap = pregap;
        t.offset = offset;
        return t;
    };
    const std::uint64_t file = 1000 * 2352;
    EXPECT_EQ(checkImageLayout({{1, {track(1, 0, 500, 0, 0), track(2, 650, 350, 150, 500 * 2352)}}}, file), "");

    struct Case {
        const char *name;
        std::vector<ImageSession> sessions;
        const char *text;
    };
    ImageTrack cooked = track(1, 0, 10, 0, 0);
    cooked.fileSectorSize = 2048;
    ImageTrack wrongSession = track(1, 0, 10, 0, 0);
    wrongSession.session = 2;
    const std::vector<Case> cases = {
        {"none", {}, "no session"},
        {"empty session", {{1, {}}}, "holds no track"},
        {"truncated", {{1, {track(1, 0, 1001, 0, 0)}}}, "truncated"},
        {"offset past end", {{1, {track(1, 0, 1, 0, file)}}}, "truncated"},
        {"overlap", {{1, {track(1, 0, 500, 0, 0), track(2, 400, 100, 0, 0)}}}, "overlaps"},
        {"gap numbers", {{1, {track(1, 0, 5, 0, 0), track(3, 5, 5, 0, 0)}}}, "numbered"},
        {"session numbers", {{2, {track(1, 0, 5, 0, 0)}}}, "sessions are not numbered"},
        {"zero length", {{1, {track(1, 0, 0, 0, 0)}}}, "impossible"},
        {"negative pregap", {{1, {track(1, 0, 5, -1, 0)}}}, "impossible"},
        {"before lead-in", {{1, {track(1, -151, 5, 0, 0)}}}, "impossible"},
        {"sector size", {{1, {cooked}}}, "do not match its mode"},
        {"session field", {{1, {wrongSession}}}, "wrong session"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = checkImageLayout(c.sessions, file);
        EXPECT_NE(why.find(c.text), std::string::npos) << why;
    }
}
