// Raw-track declarations against an image: the worked two-track example,
// where the sectors of each track and gap come from, and the declarations
// that must be refused before anything is written.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/devices/deviceerrors.h"
#include "engine/image/rawtracks.h"
#include "imagefixtures.h"

using namespace corvanth::engine;
using namespace corvanth::engine::image;
using namespace corvanth::engine::image::test;

namespace {

// An image in memory whose sectors are sectorOf(lba, size of the track's mode).
class FakeImage : public SourceImage {
public:
    explicit FakeImage(std::vector<ImageSession> sessions, cd::CdText text = {})
    {
        m_sessions = std::move(sessions);
        m_cdText = std::move(text);
    }
    std::string formatName() const override { return "fake"; }
    Result<void> readSectors(const ImageTrack &track, int64_t lba, std::size_t count, std::uint8_t *out) override
    {
        if (lba < track.heldStart() || lba + int64_t(count) > track.end())
            return makeError(errc::ReadFailed, "outside");
        const std::size_t size = cd::sourceSectorSize(track.mode);
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(out + i * size, sectorOf(lba + int64_t(i), size).data(), size);
        return {};
    }
};

ImageTrack track(int number, cd::TrackMode mode, int64_t start, int64_t length, int64_t pregap, int session = 1)
{
    ImageTrack t;
    t.number = number;
    t.session = session;
    t.mode = mode;
    t.fileSectorSize = cd::sourceSectorSize(mode);
    t.start = start;
    t.length = length;
    t.pregap = pregap;
    return t;
}

// Track 1 MODE1 at 0 for 1000 sectors, track 2 audio at 1150 for 500, each
// with a 150-sector gap held in the image.
std::shared_ptr<SourceImage> workedImage()
{
    return std::make_shared<FakeImage>(std::vector<ImageSession>{
        {1, {track(1, cd::TrackMode::Mode1, 0, 1000, 150), track(2, cd::TrackMode::Audio, 1150, 500, 150)}}});
}

const std::vector<RawEntry> kWorkedExample = {
    {1, 0, RawFormat::Mode1, -150, 150, 0},
    {1, 1, RawFormat::Mode1, 0, 1000, 307200},
    {2, 0, RawFormat::Audio, 1000, 150, 2048000},
    {2, 1, RawFormat::Audio, 1150, 500, 352800},
};

Bytes readAll(cd::TrackSource &source)
{
    Bytes all;
    Bytes buf(64 * source.sectorSize());
    while (std::size_t n = source.read(buf.data(), 64))
        all.insert(all.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n * source.sectorSize()));
    return all;
}

} // namespace

TEST(RawTracks, WorkedExampleBecomesTwoTracksReadFromTheirOwnAddresses)
{
    auto job = rawWriteJob(kWorkedExample, workedImage(), cd::WriteMethod::DAO);
    ASSERT_TRUE(job.ok()) << job.error().text;
    const std::vector<cd::Track> &tracks = job->disc.sessions.at(0).tracks;
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].mode, cd::TrackMode::Mode1);
    EXPECT_EQ(tracks[0].pregap, 150);
    EXPECT_EQ(tracks[0].sourcePregap, 150);
    EXPECT_EQ(tracks[0].length, 1000);
    EXPECT_EQ(tracks[1].mode, cd::TrackMode::Audio);
    EXPECT_EQ(tracks[1].pregap, 150);
    EXPECT_EQ(tracks[1].sourcePregap, 150);
    EXPECT_EQ(tracks[1].length, 500);

    ASSERT_EQ(job->sources.size(), 2u);
    EXPECT_EQ(readAll(*job->sources[0]), sectorsOf(-150, 1150, 2048));
    EXPECT_EQ(readAll(*job->sources[1]), sectorsOf(1000, 650, 2352));

    auto placed = cd::planCdSession(job->disc, cd::WriteMethod::DAO, 0, 1);
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed->sessions[0].tracks[1].start, 1150);
}

TEST(RawTracks, TheImagesCdTextGoesWithTheDeclaredTracks)
{
    cd::CdText text;
    text.disc.title = "Album";
    for (const char *title : {"One", "Two", "Three"})
        text.tracks.emplace_back().title = title;
    auto image = std::make_shared<FakeImage>(
        std::vector<ImageSession>{{1,
                                   {track(1, cd::TrackMode::Audio, 0, 100, 0), track(2, cd::TrackMode::Audio, 100, 10, 0),
                                    track(3, cd::TrackMode::Audio, 110, 10, 0)}}},
        text);
    auto job = rawWriteJob({{1, 1, RawFormat::Audio, 0, 100, 0}, {2, 1, RawFormat::Audio, 100, 10, 235200}}, image,
                           cd::WriteMethod::DAO);
    ASSERT_TRUE(job.ok()) << job.error().text;
    EXPECT_EQ(job->disc.text.disc.title, "Album");
    ASSERT_EQ(job->disc.text.tracks.size(), 2u);
    EXPECT_EQ(job->disc.text.tracks[1].title, "Two");
}

TEST(RawTracks, GapsTheImageDoesNotHoldAreGenerated)
{
    // No gap held before track 1; track 2 holds 50 of its 150 gap sectors.
    auto image = std::make_shared<FakeImage>(std::vector<ImageSession>{
        {1, {track(1, cd::TrackMode::Audio, 0, 100, 0), track(2, cd::TrackMode::Audio, 250, 10, 50)}}});
    const std::vector<RawEntry> entries = {{1, 0, RawFormat::Audio, -150, 150, 0},
                                           {1, 1, RawFormat::Audio, 0, 100, 352800},
                                           {2, 0, RawFormat::Audio, 100, 150, 235200},
                                           {2, 1, RawFormat::Audio, 250, 10, 352800}};
    auto job = rawWriteJob(entries, image, cd::WriteMethod::DAO);
    ASSERT_TRUE(job.ok()) << job.error().text;
    EXPECT_EQ(job->disc.sessions[0].tracks[0].sourcePregap, 0);
    EXPECT_EQ(job->disc.sessions[0].tracks[1].sourcePregap, 50);
    EXPECT_EQ(readAll(*job->sources[1]), sectorsOf(200, 60, 2352));
}

TEST(RawTracks, DeclarationsThatDoNotFitTheImageAreRefused)
{
    struct Case {
        const char *name;
        std::vector<RawEntry> entries;
        int code;
        const char *text;
    };
    const auto data = [](int n, RawFormat f, int64_t start, int64_t length) { return RawEntry{n, 1, f, start, length, 0}; };
    const auto gap = [](int n, RawFormat f, int64_t start, int64_t length) { return RawEntry{n, 0, f, start, length, 0}; };
    const RawFormat m1 = RawFormat::Mode1, au = RawFormat::Audio;
    const std::vector<Case> cases = {
        {"nothing", {}, derr::InvalidArgument, "No raw track"},
        {"starts at 2", {data(2, m1, 0, 1000)}, derr::InvalidArgument, "in order"},
        {"gap only", {gap(1, m1, -150, 150)}, derr::InvalidArgument, "no data"},
        {"gap of another track", {gap(2, m1, -150, 150), data(1, m1, 0, 1000)}, derr::InvalidArgument, "in order"},
        {"gap not touching", {gap(1, m1, -150, 100), data(1, m1, 0, 1000)}, derr::InvalidArgument, "does not end"},
        {"audio on data", {data(1, au, 0, 1000)}, derr::InvalidArgument, "declared as audio"},
        {"past the track", {data(1, m1, 0, 1001)}, derr::InvalidArgument, "does not lie on a track"},
        {"in no track", {data(1, m1, 5000, 10)}, derr::InvalidArgument, "does not lie on a track"},
        {"overlap", {data(1, m1, 0, 1000), gap(2, au, 900, 250), data(2, au, 1150, 500)}, derr::InvalidArgument,
         "overlaps"},
        // Without its gap track 2 would land at 1000, not where its data says.
        {"address lost", {data(1, m1, 0, 1000), data(2, au, 1150, 500)}, derr::InvalidArgument, "own address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto job = rawWriteJob(c.entries, workedImage(), cd::WriteMethod::DAO);
        ASSERT_FALSE(job.ok());
        EXPECT_EQ(job.error().code, c.code);
        EXPECT_NE(job.error().text.find(c.text), std::string::npos) << job.error().text;
    }
    EXPECT_FALSE(rawWriteJob(kWorkedExample, nullptr, cd::WriteMethod::DAO).ok());
}

TEST(RawTracks, SecondSessionIsNotWrittenYet)
{
    auto image = std::make_shared<FakeImage>(std::vector<ImageSession>{
        {1, {track(1, cd::TrackMode::Audio, 0, 100, 0)}}, {2, {track(2, cd::TrackMode::Mode1, 11650, 100, 0, 2)}}});
    auto job = rawWriteJob({{1, 1, RawFormat::Audio, 0, 100, 0},
                            {2, 0, RawFormat::Mode1, 100, 11550, 235200},
                            {2, 1, RawFormat::Mode1, 11650, 100, 0}},
                           image, cd::WriteMethod::DAO);
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().code, derr::NotSupportedYet);
}

TEST(RawTracks, EntryChecks)
{
    struct Case {
        RawEntry entry;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{1, 0, RawFormat::Mode1, -150, 150, 0}, true},   {{99, 1, RawFormat::Audio, 0, 1, 0}, true},
        {{0, 1, RawFormat::Mode1, 0, 10, 0}, false},      {{100, 1, RawFormat::Mode1, 0, 10, 0}, false},
        {{1, 2, RawFormat::Mode1, 0, 10, 0}, false},      {{1, 1, RawFormat::Mode1, 0, 0, 0}, false},
        {{1, 0, RawFormat::Mode1, -151, 151, 0}, false},  {{1, 1, RawFormat::Mode1, 0, 10, -1}, false},
        {{1, 1, RawFormat::Mode1, 0, int64_t(1) << 40, 0}, false},
        {{1, 1, RawFormat::Mode1, (int64_t(1) << 32) - 1, 2, 0}, false},
        // Past a CD's end, as a DVD or BD holds it: the medium decides later.
        {{1, 1, RawFormat::Mode1, 449999, 2, 0}, true},   {{1, 1, RawFormat::Mode1, 0, 2'000'000, 0}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkRawEntry(c.entry).empty(), c.ok) << c.entry.number << " " << c.entry.start << " " << c.entry.length;
}

// A track that reaches past a CD's end is refused for a CD as too large,
// and goes to a DVD or BD as its data session, whatever its length.
TEST(RawTracks, ACdBoundsATrackAndADvdDoesNot)
{
    constexpr int64_t pastCd = 450001;
    auto image = std::make_shared<FakeImage>(
        std::vector<ImageSession>{{1, {track(1, cd::TrackMode::Mode1, 0, pastCd, 0)}}});
    const std::vector<RawEntry> entries = {{1, 1, RawFormat::Mode1, 0, pastCd, 0}};
    ASSERT_EQ(checkRawEntry(entries[0]), "");
    auto job = rawWriteJob(entries, image, cd::WriteMethod::DAO);
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().code, errc::NotEnoughSpace);
    EXPECT_NE(job.error().text.find("Track 1 lies outside a CD"), std::string::npos) << job.error().text;
    auto data = rawDataTrack(entries, image);
    ASSERT_TRUE(data.ok()) << data.error().text;
    EXPECT_EQ(data->sectors, pastCd);
}

TEST(RawTracks, OnlyOneMode1TrackFromLba0IsADataSession)
{
    auto mode1 = std::make_shared<FakeImage>(std::vector<ImageSession>{{1, {track(1, cd::TrackMode::Mode1Raw, 0, 100, 0)}}});
    auto mode2 = std::make_shared<FakeImage>(std::vector<ImageSession>{{1, {track(1, cd::TrackMode::Mode2Raw, 0, 100, 0)}}});
    struct Case {
        const char *name;
        std::shared_ptr<SourceImage> image;
        std::vector<RawEntry> entries;
        int code; // 0: accepted
    };
    const RawEntry gap{1, 0, RawFormat::Mode1, -150, 150, 0}, data{1, 1, RawFormat::Mode1, 0, 100, 0};
    const std::vector<Case> cases = {
        {"data", mode1, {data}, 0},
        {"gap and data", mode1, {gap, data}, 0},
        {"gap elsewhere", mode1, {{1, 0, RawFormat::Mode1, -150, 100, 0}, data}, derr::MediumNotWritable},
        {"two tracks", mode1, {data, {2, 1, RawFormat::Mode1, 100, 10, 0}}, derr::MediumNotWritable},
        {"not from 0", mode1, {{1, 1, RawFormat::Mode1, 10, 90, 0}}, derr::MediumNotWritable},
        {"mode 2", mode2, {data}, derr::MediumNotWritable},
        {"past the track", mode1, {{1, 1, RawFormat::Mode1, 0, 101, 0}}, derr::InvalidArgument},
        {"nothing", mode1, {}, derr::MediumNotWritable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = rawDataTrack(c.entries, c.image);
        EXPECT_EQ(r.ok() ? 0 : r.error().code, c.code);
        if (r.ok()) {
            EXPECT_EQ(r->sectors, 100);
        }
    }
}
