/*
 * Exercises CD writing on the virtual recorder end to end. A CdWriteJob, a Disc plus one
 * TrackSource per track, is burned through burn. The medium is then reopened or read again, and
 * its table of contents, CD-Text, raw 2352-byte image and 2048-byte cooked copy are compared with
 * what the sources produced. Helpers in the anonymous namespace plan the write, build file-backed
 * jobs and read raw sectors straight from the recorder's raw file. Later tests cover refused and
 * damaged writes, a killed writer, erasing, the lifetime of a PCM decoder, and CdDiscStream
 * building sectors on several threads.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include "cdtestdisc.h"
#include "pagecache.h"
#include "engine/cd/cddiscstream.h"
#include "engine/cd/cookedtee.h"
#include "engine/cd/rawsector.h"
#include "vrecorderfixture.h"
// after the recorder, whose interfaces it uses
#include "writerprocess.h"

using namespace corvanth::engine;
using namespace corvanth::engine::cd;
using namespace corvanth::engine::cd::test;
using corvanth::engine::test::fillSector;
using corvanth::engine::test::MemorySectorStream;
using corvanth::engine::test::RecordingObserver;
using corvanth::engine::test::VRecorderFixture;
using corvanth::engine::test::cachedPages;
using corvanth::engine::test::writesDirectly;
using corvanth::engine::test::killWriter;
using corvanth::engine::test::startWriterProcess;

namespace {

// Asks the recorder where the next session may start and writes the job there. A planning error is
// returned as it is, and finalize=false leaves the disc open for another session. The observer is
// local, so progress reports are dropped.
Result<void> burn(VirtualRecorder &rec, CdWriteJob job, bool finalize = true)
{
    auto plan = rec.planWrite();
    if (!plan)
        return plan.error();
    WriteRequest request;
    request.startLba = plan->startLba;
    request.finalize = finalize;
    RecordingObserver observer;
    return rec.writeCd(std::move(job), request, observer);
}

// One track of `sectors` sectors read from a file.
CdWriteJob fileJob(TrackMode mode, int64_t sectors, const std::string &bin)
{
    CdWriteJob job;
    Track t;
    t.mode = mode;
    t.length = sectors;
    job.disc.sessions.push_back(Session{{t}});
    // The source reads `sectors` sectors of the mode's source size from offset 0 of the file. The
    // short-source test below depends on the file holding fewer bytes than that.
    job.sources.push_back(fileRegionSource(bin, 0, sourceSectorSize(mode), sectors));
    return job;
}

// Reads one raw sector at byte lba*2352 of the recorder's raw image. An open failure or a short
// read yields an empty vector, which the callers' size checks then reject.
std::vector<std::uint8_t> rawSector(VirtualRecorder &rec, int64_t lba)
{
    std::vector<std::uint8_t> buf(2352);
    const int fd = ::open(rec.rawPath().c_str(), O_RDONLY);
    const bool ok = fd >= 0 && ::pread(fd, buf.data(), buf.size(), off_t(lba * 2352)) == 2352;
    if (fd >= 0)
        ::close(fd);
    return ok ? buf : std::vector<std::uint8_t>{};
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


} // namespace

TEST_F(VRecorderFixture, AudioAlbumKeepsItsTableOfContentsAcrossARestart)
{
    VirtualRecorder rec = drive('E', MediumCode::CD_R);
    ASSERT_TRUE(burn(rec, albumJob(WriteMethod::DAO96)).ok());

    // A second recorder on the same directory sees only what was persisted, not what the first
    // object holds in memory.
    VirtualRecorder again(rec.dir()); // as a new process sees it
    auto m = again.medium();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->status(), DiscStatus::Complete);
    ASSERT_EQ(m->sessions.size(), 1u);
    ASSERT_EQ(m->tracks.size(), 3u);
    // Expected starts: track 1 at 0 with 400 sectors. Track 2 comes after a 150-sector pause at
    // 550, and track 3 after track 2's 300 sectors and a 75-sector pause at 925.
    const int64_t starts[] = {0, 400 + 150, 400 + 150 + 300 + 75};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->tracks[i].startLba, starts[i]) << i;
        EXPECT_EQ(m->tracks[i].format, TrackFormat::Audio);
        const Track *t = m->cd.track(i + 1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->isrc, kAlbum[i].isrc);
        EXPECT_EQ(t->length, kAlbum[i].sectors);
    }
    // A track's reported size includes the pause after it: 400+150.
    EXPECT_EQ(m->tracks[0].size, 400 + 150) << "a track runs to the next track's index 1";
    EXPECT_EQ(m->sessions[0].size, starts[2] + 350);
    EXPECT_EQ(m->cd.mcn, "0123456789012");
    EXPECT_EQ(m->cd.methods.at(1), WriteMethod::DAO96);

    // The stored packs are joined and decoded again, so a damaged pack would show up as a CRC
    // failure or a missing title.
    std::vector<std::uint8_t> packs;
    for (const CdTextPack &p : m->cd.cdText)
        packs.insert(packs.end(), p.begin(), p.end());
    const CdTextDecoded text = parseCdTextPacks(packs.data(), packs.size());
    EXPECT_EQ(text.badCrc, 0);
    EXPECT_EQ(text.text.disc.title, "Test Album");
    ASSERT_EQ(text.text.tracks.size(), 3u);
    EXPECT_EQ(text.text.tracks[2].title, kAlbum[2].title);

    // PCM lands sample for sample; the pause before track 2 and the padding
    // at the end of a short decoder are silence.
    for (int i = 0; i < 3; ++i) {
        // Samples the first and second-to-last sector of each track, every 97th byte, against
        // pcmByte's value at that byte offset of the track's PCM.
        for (int64_t s : {int64_t(0), kAlbum[i].sectors - 2}) {
            const auto got = rawSector(again, starts[i] + s);
            ASSERT_EQ(got.size(), 2352u);
            for (std::size_t k = 0; k < 2352; k += 97)
                ASSERT_EQ(got[k], pcmByte(i + 1, std::uint64_t(s) * 2352 + k)) << i << " " << s << " " << k;
        }
        const auto last = rawSector(again, starts[i] + kAlbum[i].sectors - 1);
        EXPECT_EQ(last[2351], 0) << "the missing 100 bytes are silence";
    }
    // LBA 410 lies in the pause between track 1, which ends at 399, and track 2 at 550, so the
    // sector must be all zeros.
    EXPECT_EQ(rawSector(again, 400 + 10), std::vector<std::uint8_t>(2352, 0));
}

TEST_F(VRecorderFixture, WriteMethodsDifferWhereADiscWould)
{
    struct Case {
        WriteMethod method;
        int64_t secondStart;
        bool cdText;
    };
    // All three methods place track 2 at 550; only the two DAO methods carry CD-Text.
    const Case cases[] = {{WriteMethod::TAO, 550, false}, {WriteMethod::DAO, 550, true}, {WriteMethod::DAO96, 550, true}};
    for (const Case &c : cases) {
        VirtualRecorder rec = drive('E', MediumCode::CD_R);
        CdWriteJob job = albumJob(c.method);
        ASSERT_TRUE(burn(rec, std::move(job)).ok());
        auto m = rec.medium();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m->tracks[1].startLba, c.secondStart);
        // The third track's 1-second pause becomes a 2-second gap track at once.
        EXPECT_EQ(m->tracks[2].startLba, c.method == WriteMethod::TAO ? 550 + 300 + 150 : 550 + 300 + 75);
        EXPECT_EQ(!m->cd.cdText.empty(), c.cdText);
        EXPECT_EQ(m->cd.methods.at(1), c.method);
        EXPECT_EQ(m->cd.track(2)->isrc, kAlbum[1].isrc) << "ISRCs travel in the Q subchannel with every method";
    }
}

TEST_F(VRecorderFixture, MixedModeDiscKeepsADataTrackReadable)
{
    VirtualRecorder rec = drive('E', MediumCode::CD_RW);
    CdWriteJob job;
    job.method = WriteMethod::DAO;
    Session s;
    Track data;
    data.mode = TrackMode::Mode1;
    data.length = 200;
    data.postgap = 150;
    Track audio;
    audio.mode = TrackMode::Audio;
    audio.length = 300;
    audio.pregap = 150;
    s.tracks = {data, audio};
    job.disc.sessions.push_back(s);
    job.sources.push_back(dataImageSource(std::make_unique<MemorySectorStream>(200)));
    job.sources.push_back(pcmTrackSource(std::make_unique<GeneratedPcm>(9, 300 * 2352), 300));
    // The data track's 200 sectors, its 150-sector postgap and the audio's 150-sector pregap put
    // the audio at 500. The burn leaves the disc open for the second session below.
    ASSERT_TRUE(burn(rec, std::move(job), false).ok());

    auto m = rec.medium();
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->tracks.size(), 2u);
    EXPECT_EQ(m->tracks[0].format, TrackFormat::DataMode1);
    EXPECT_EQ(m->tracks[1].format, TrackFormat::Audio);
    EXPECT_EQ(m->tracks[1].startLba, 200 + 150 + 150);

    // The data track reads back as 2048-byte blocks; its raw sectors carry
    // sync, header and the same user data.
    auto blocks = rec.openMedium();
    ASSERT_NE(blocks, nullptr);
    std::vector<std::uint8_t> got(2048), want(2048);
    // LBAs 0, 1 and 199 are the first, second and last data sectors. Each must match fillSector's
    // pattern both through the block reader and as the user data inside the raw sector.
    for (int64_t lba : {0, 1, 199}) {
        ASSERT_TRUE(blocks->readBlock(std::uint64_t(lba), got.data()));
        fillSector(std::uint64_t(lba), want.data());
        EXPECT_EQ(got, want) << lba;
        const auto raw = rawSector(rec, lba);
        const std::uint8_t *user = cookedUserData(raw.data());
        ASSERT_NE(user, nullptr);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), user)) << lba;
    }
    // The generated postgap is an empty MODE1 sector with its own address.
    std::uint8_t empty[2352];
    // LBA 250 is inside the postgap, which runs from 200 to 349.
    buildEmptyMode1Sector(250, empty);
    EXPECT_EQ(rawSector(rec, 250), std::vector<std::uint8_t>(empty, empty + 2352));

    // A second session follows the first.
    auto plan = rec.planWrite();
    ASSERT_TRUE(plan.ok());
    // The first session ends at 500+300 = 800, and the next one starts right there.
    EXPECT_EQ(plan->startLba, 800);
    CdWriteJob more = albumJob(WriteMethod::DAO);
    ASSERT_TRUE(burn(rec, std::move(more)).ok());
    m = rec.medium();
    ASSERT_EQ(m->sessions.size(), 2u);
    // Track numbers continue across sessions, so the album's first track becomes track 3.
    EXPECT_EQ(m->sessions[1].firstTrack, 3);
    EXPECT_EQ(m->tracks[2].startLba, 800) << "only the disc's first track owns the lead-in pregap";
}

// The cooked copy is written in whole pages past the page cache with its
// odd ends through it: a data track that starts at an odd sector between
// audio tracks, and a session that starts at an odd sector (so that every
// read of the burn ends inside a page), must still leave the user data of
// each data sector at LBA x 2048 and nothing where audio lies.
TEST_F(VRecorderFixture, CookedCopyIsTheUserDataOfTheWrittenSectors)
{
    VirtualRecorder rec = drive('E', MediumCode::CD_R);
    CdWriteJob first;
    first.method = WriteMethod::DAO;
    // The data track starts at 301+150 = 451, an odd sector, so its cooked range begins in the
    // middle of a page.
    first.disc.sessions.push_back(Session{{trackOf(TrackMode::Audio, 301), trackOf(TrackMode::Mode1, 4500, 150, 150),
                                           trackOf(TrackMode::Audio, 300, 150)}});
    first.sources.push_back(pcmTrackSource(std::make_unique<GeneratedPcm>(3, 301 * 2352), 301));
    first.sources.push_back(dataImageSource(std::make_unique<MemorySectorStream>(4500)));
    first.sources.push_back(pcmTrackSource(std::make_unique<GeneratedPcm>(4, 300 * 2352), 300));
    ASSERT_TRUE(burn(rec, std::move(first), false).ok());
    const int64_t second = rec.planWrite()->startLba;
    ASSERT_EQ(second % 2, 1) << "the second session must start inside a page of the cooked copy";
    CdWriteJob more;
    more.method = WriteMethod::TAO;
    more.disc.sessions.push_back(Session{{trackOf(TrackMode::Mode1, 5001)}});
    more.sources.push_back(dataImageSource(std::make_unique<MemorySectorStream>(5001)));
    ASSERT_TRUE(burn(rec, std::move(more)).ok());

    // The page-cache bound is checked only where the base directory supports direct writes.
    if (writesDirectly(m_base)) {
        EXPECT_LE(cachedPages(rec.dataPath()), 8) << "only the odd ends of the runs go through the page cache";
    }
    const std::vector<std::uint8_t> raw = fileBytes(rec.rawPath());
    std::vector<std::uint8_t> want;
    // Rebuilds the expected cooked copy from the raw image. Each sector that cookedUserData
    // recognises puts its 2048 user bytes at lba*2048, and the zeros left by resize stand for
    // every other sector before the last recognised one.
    for (std::size_t lba = 0; (lba + 1) * 2352 <= raw.size(); ++lba) {
        if (const std::uint8_t *user = cookedUserData(raw.data() + lba * 2352)) {
            want.resize((lba + 1) * 2048);
            std::copy(user, user + 2048, want.begin() + std::ptrdiff_t(lba * 2048));
        }
    }
    // The expected copy must reach past the second session's 5000th sector, so the second
    // session's data is part of the comparison.
    ASSERT_GT(want.size(), std::size_t(second + 5000) * 2048);
    const std::vector<std::uint8_t> got = fileBytes(rec.dataPath());
    // Equal sizes mean the cooked file ends exactly at the last data sector.
    ASSERT_EQ(got.size(), want.size());
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
    EXPECT_TRUE(diff.first == got.end()) << "first wrong byte in sector " << (diff.first - got.begin()) / 2048;
}

TEST_F(VRecorderFixture, RawMode2TrackRoundTripsByteForByte)
{
    // Each byte depends on its index and on its sector number, so a sector landing at the wrong
    // LBA or shifted bytes would show.
    const std::string bin = m_base + "/track.bin";
    std::vector<std::uint8_t> bytes(100 * 2352);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 11 + i / 2352);
    std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));

    VirtualRecorder rec = drive('E', MediumCode::CD_R);
    // The 2352-byte sectors of a raw MODE2 track must come back unchanged at their LBAs.
    ASSERT_TRUE(burn(rec, fileJob(TrackMode::Mode2Raw, 100, bin)).ok());
    for (int64_t lba : {0, 57, 99}) {
        const auto got = rawSector(rec, lba);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + lba * 2352)) << lba;
    }
    EXPECT_EQ(rec.medium()->tracks[0].format, TrackFormat::DataMode2);
}

TEST_F(VRecorderFixture, CdWritesAreRefusedOrDamagedLikeDataWrites)
{
    VirtualRecorder dvd = drive('E', MediumCode::DVD_R);
    // A DVD-R refuses a CD write outright.
    EXPECT_EQ(burn(dvd, albumJob(WriteMethod::DAO)).error().code, derr::MediumNotWritable);

    VirtualRecorder cd = drive('F', MediumCode::CD_R, 1000);
    // The drive was given 1000 as its third argument, and the album does not fit. The refusal
    // comes before anything is recorded, so the medium stays Empty.
    EXPECT_EQ(burn(cd, albumJob(WriteMethod::DAO)).error().code, errc::NotEnoughSpace);
    EXPECT_EQ(cd.medium()->status(), DiscStatus::Empty);

    // A source that ends early fails the write and leaves a damaged session.
    VirtualRecorder short_ = drive('G', MediumCode::CD_R);
    const std::string bin = m_base + "/short.bin";
    // The file holds 50 sectors but the job asks for 100, so the source runs dry halfway.
    std::ofstream(bin, std::ios::binary) << std::string(50 * 2352, 'x');
    const auto r = burn(short_, fileJob(TrackMode::Audio, 100, bin));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text.find("ends before"), std::string::npos) << r.error().text;
    auto m = short_.medium();
    ASSERT_EQ(m->sessions.size(), 1u);
    EXPECT_TRUE(m->sessions[0].damaged);
    EXPECT_EQ(m->status(), DiscStatus::Other);
}

// A process killed while writing its session leaves its pending note; the
// next look at the drive turns it into a damaged session.
TEST_F(VRecorderFixture, KilledCdWriteLeavesADamagedSession)
{
    VirtualRecorder rec = drive('E', MediumCode::CD_R);
    // A paced write goes out in runs of 512 sectors (the pace itself is
    // fast): the first run ends in track 2's pause, where the writer is
    // held, and killed.
    FaultPlan runs;
    runs.writeRateKBps = 1000000;
    // A very high rate still turns on pacing, which is what splits the write into 512-sector runs.
    ASSERT_TRUE(rec.setFaults(runs).ok());
    const pid_t child = startWriterProcess(
        [&](WriteObserver &o) {
            VirtualRecorder mine(rec.dir());
            return mine.writeCd(albumJob(WriteMethod::DAO96), WriteRequest{}, o);
        },
        500 * 2352);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(killWriter(child));

    // Looking at the medium after the kill turns the pending note into a damaged session and
    // removes the note's file.
    auto m = rec.medium();
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->sessions.size(), 1u);
    EXPECT_TRUE(m->sessions[0].damaged);
    EXPECT_EQ(m->status(), DiscStatus::Other);
    EXPECT_TRUE(m->cd.tracks.empty()) << "no table of contents for an unfinished session";
    // 512 sectors are track 1's 400 plus 112 of the 150-sector pause before track 2.
    EXPECT_EQ(std::filesystem::file_size(rec.rawPath()), 512u * 2352) << "held inside track 2";
    EXPECT_FALSE(std::filesystem::exists(rec.dir() + "/burn.pending"));
}

TEST_F(VRecorderFixture, ErasingACdRwForgetsItsTracksAndSectors)
{
    VirtualRecorder rec = drive('E', MediumCode::CD_RW);
    ASSERT_TRUE(burn(rec, albumJob(WriteMethod::DAO96)).ok());
    ASSERT_GT(std::filesystem::file_size(rec.rawPath()), 0u);
    ASSERT_TRUE(rec.erase(true, nullptr).ok());
    auto m = rec.medium();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->status(), DiscStatus::Empty);
    // After erasing, the medium reports Empty, no CD details remain and the raw file is truncated
    // to 0 bytes.
    EXPECT_TRUE(m->cd.empty());
    EXPECT_EQ(std::filesystem::file_size(rec.rawPath()), 0u);
    // The next disc written there carries only its own details.
    ASSERT_TRUE(burn(rec, albumJob(WriteMethod::TAO)).ok());
    // TAO writes no CD-Text, so an empty cdText shows the album's earlier packs were not kept; the
    // MCN comes from the new job.
    EXPECT_TRUE(rec.medium()->cd.cdText.empty());
    EXPECT_EQ(rec.medium()->cd.mcn, "0123456789012");
}

// A track that has delivered its sectors lets go of its decoder, so a
// session of many tracks holds one at a time.
TEST(PcmTrackSource, ReleasesItsPcmWhenTheTrackIsThrough)
{
    // Watched flags its own lifetime through a reference, so the test sees the moment the track
    // source destroys the decoder.
    struct Watched : GeneratedPcm {
        Watched(bool &alive, std::uint64_t bytes) : GeneratedPcm(3, bytes), m_alive(alive) { m_alive = true; }
        ~Watched() override { m_alive = false; }
        bool &m_alive;
    };
    // Decoder lengths: exactly the track's 10 sectors, 4 sectors plus 7 bytes (shorter than the
    // track), and 20 sectors (longer).
    for (const std::uint64_t bytes : {std::uint64_t(10 * 2352), std::uint64_t(4 * 2352 + 7), std::uint64_t(20 * 2352)}) {
        SCOPED_TRACE(bytes);
        bool alive = false;
        auto track = pcmTrackSource(std::make_unique<Watched>(alive, bytes), 10);
        std::vector<std::uint8_t> buf(4 * 2352);
        EXPECT_EQ(track->read(buf.data(), 4), 4u);
        // Only a decoder that cannot fill a fifth sector may already be gone after the first read.
        EXPECT_TRUE(alive || bytes < 5 * 2352);
        EXPECT_EQ(track->read(buf.data(), 4), 4u);
        // The track is 10 sectors, so reads of 4, 4 and then 2 exhaust it however many bytes the
        // decoder holds. A short decoder leaves no error text.
        EXPECT_EQ(track->read(buf.data(), 4), 2u);
        EXPECT_FALSE(alive) << "the decoder outlived its track";
        EXPECT_EQ(track->read(buf.data(), 4), 0u);
        EXPECT_EQ(track->errorText(), "");
    }
}

// A data track of thousands of sectors between generated gaps, read in runs
// of every kind of length: each sector is the one built alone, one thread
// at a time, whichever helper thread built it.
TEST(CdDiscStream, SectorsBuiltOnSeveralThreadsAreThoseOfOneThread)
{
    constexpr int64_t kSectors = 6000;
    Disc disc;
    Session s;
    Track data;
    data.mode = TrackMode::Mode1;
    data.length = kSectors;
    data.postgap = 150;
    s.tracks = {data};
    disc.sessions.push_back(s);
    // Lays out the one-track session for DAO at LBA 0, numbered from 1. The stream then covers
    // firstLba up to the track's end, postgap included.
    auto laid = planCdSession(disc, WriteMethod::DAO, 0, 1);
    ASSERT_TRUE(laid.ok());
    const Track t = laid->sessions.front().tracks.front();
    std::vector<std::unique_ptr<TrackSource>> sources;
    sources.push_back(dataImageSource(std::make_unique<MemorySectorStream>(std::uint64_t(kSectors))));
    CdDiscStream stream(laid.value(), std::move(sources));
    ASSERT_EQ(stream.size(), std::uint64_t(t.end() - stream.firstLba()));

    std::vector<std::uint8_t> got(2048 * kRawSectorSize);
    std::uint8_t user[2048], want[kRawSectorSize];
    int64_t lba = stream.firstLba();
    // Run lengths cycle through these, mixing full 2048-sector batches with odd lengths so that
    // runs break at varied points inside the track and the postgap.
    const std::size_t runs[] = {2048, 1, 777, 64, 2048, 3};
    for (std::size_t r = 0; lba < t.end(); ++r) {
        const std::size_t n = stream.read(got.data(), runs[r % std::size(runs)]);
        ASSERT_GT(n, 0u) << stream.errorText();
        for (std::size_t i = 0; i < n; ++i, ++lba) {
            // Sectors inside the track carry fillSector's data for their offset from the track
            // start. Every other sector of the stream must be an empty MODE1 sector addressed by
            // its LBA.
            if (lba >= t.start && lba < t.start + t.length) {
                fillSector(std::uint64_t(lba - t.start), user);
                buildMode1Sector(lba, user, want);
            } else {
                buildEmptyMode1Sector(lba, want);
            }
            ASSERT_EQ(std::memcmp(got.data() + i * kRawSectorSize, want, kRawSectorSize), 0) << "sector " << lba;
        }
    }
    // Once every sector up to the track end has been read, the stream reports Finished.
    EXPECT_EQ(stream.status(), SectorStream::Status::Finished);
}
