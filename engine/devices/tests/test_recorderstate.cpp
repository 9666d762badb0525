// The recorder's state across failures: a state that cannot be saved, a
// process killed at each step of a write or an erase, a state file damaged
// by hand. Whatever happens, sectors on the disc never read as blank, a
// finished job never reads as damaged, and no data goes without being asked.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <optional>

#include <sys/wait.h>

#include "engine/devices/device.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/virtualrecorderbackend.h"
#include "engine/devices/writehooks.h"
#include "memorysectorstream.h"
#include "vrecorderfixture.h"
#include "tests/support/filesizelimit.h"
#include "writerprocess.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Generated sectors that run `onFirstRead` when the writer first asks for
// data: after burn.pending is placed and the data file opened, before any
// sector is on the disc.
class HookedStream : public MemorySectorStream {
public:
    HookedStream(std::uint64_t sectors, std::function<void()> onFirstRead)
        : MemorySectorStream(sectors), m_hook(std::move(onFirstRead))
    {
    }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        if (m_hook)
            std::exchange(m_hook, nullptr)();
        return MemorySectorStream::read(buf, maxSectors);
    }

private:
    std::function<void()> m_hook;
};

Result<void> write(VirtualRecorder &rec, SectorStream &stream, WriteObserver &o)
{
    WriteRequest request;
    request.startLba = rec.planWrite()->startLba;
    return rec.write(stream, request, o);
}

Result<void> write(VirtualRecorder &rec, SectorStream &stream)
{
    RecordingObserver o;
    return write(rec, stream, o);
}

std::string readText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(VRecorderFixture, AFailedWriteWhoseStateCannotBeSavedKeepsItsNote)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    FaultPlan plan;
    plan.burnFailPercent = 50;
    plan.burnFailText = "Write error";
    ASSERT_TRUE(rec.setFaults(plan).ok());
    const std::string conf = rec.dir() + "/medium.conf", aside = rec.dir() + "/aside";
    // Once the write runs, a folder takes the state file's place, so the
    // damaged state cannot be renamed into place.
    HookedStream stream(200, [&] {
        fs::rename(conf, aside);
        fs::create_directories(conf + "/occupied");
    });
    auto r = write(rec, stream);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(fs::exists(rec.dir() + "/burn.pending")) << "the sectors must not read as blank";
    for (const auto &entry : fs::directory_iterator(rec.dir()))
        EXPECT_EQ(entry.path().filename().string().find(".new."), std::string::npos) << entry.path();

    fs::remove_all(conf);
    fs::rename(aside, conf);
    auto m = rec.medium();
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->sessions.size(), 1u);
    EXPECT_TRUE(m->sessions[0].damaged);
    EXPECT_FALSE(fs::exists(rec.dir() + "/burn.pending"));
}

TEST_F(VRecorderFixture, AFailedWriteReadsDamagedWhileTheDiskIsFull)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    // The drive's disk fills up once 100 sectors are on it: from then on no
    // file grows, neither the data nor a state file written beside its own.
    struct FillsUp : RecordingObserver {
        std::optional<FileSizeLimit> full;
        void progress(std::uint64_t written, std::uint64_t total) override
        {
            if (!full && written >= 100 * 2048)
                full.emplace(1);
            RecordingObserver::progress(written, total);
        }
    } o;
    MemorySectorStream stream(400);
    auto r = write(rec, stream, o);
    ASSERT_TRUE(o.full);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(fs::exists(rec.dir() + "/burn.pending"));
    auto m = rec.medium();
    auto plan = rec.planWrite();
    o.full.reset();

    ASSERT_TRUE(m.ok()) << m.error().text;
    ASSERT_EQ(m->sessions.size(), 1u) << "the disc reads blank over the sectors written";
    EXPECT_TRUE(m->sessions[0].damaged);
    EXPECT_FALSE(plan.ok()) << "the sectors of the failed session are offered for writing";

    // Once there is room again the note is settled into the saved state.
    m = rec.medium();
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->sessions.size(), 1u);
    EXPECT_TRUE(m->sessions[0].damaged);
    EXPECT_FALSE(fs::exists(rec.dir() + "/burn.pending"));
}

TEST_F(VRecorderFixture, KillsAtEachStepLeaveTheDiscAsItWasOrComplete)
{
    {
        SCOPED_TRACE("killed after the note, before any sector");
        VirtualRecorder rec = drive('F', MediumCode::DVD_R);
        MemorySectorStream first(30);
        ASSERT_TRUE(write(rec, first).ok());
        // The child tells the test it got there, then stays until killed.
        const pid_t child = startWriterProcess([&](WriteObserver &o) {
            HookedStream stream(100, [&] {
                o.progress(1, 0);
                for (;;)
                    pause();
            });
            return write(rec, stream, o);
        });
        ASSERT_GT(child, 0);
        ASSERT_TRUE(killWriter(child));
        EXPECT_TRUE(fs::exists(rec.dir() + "/burn.pending"));
        auto m = rec.medium();
        ASSERT_TRUE(m.ok());
        ASSERT_EQ(m->sessions.size(), 1u);
        EXPECT_FALSE(m->sessions[0].damaged);
        EXPECT_EQ(m->status(), DiscStatus::Incomplete);
        EXPECT_TRUE(rec.planWrite().ok());
        EXPECT_FALSE(fs::exists(rec.dir() + "/burn.pending"));
    }
    {
        SCOPED_TRACE("killed after the final rename, before the note went");
        VirtualRecorder rec = drive('F', MediumCode::DVD_PLUS_RW);
        MemorySectorStream first(30);
        ASSERT_TRUE(write(rec, first).ok());
        // The note as the writer placed it, put back after the write ended:
        // the state of a process killed right after its last rename.
        std::string note;
        HookedStream stream(40, [&] { note = readText(rec.dir() + "/burn.pending"); });
        ASSERT_TRUE(write(rec, stream).ok());
        ASSERT_FALSE(note.empty());
        std::ofstream(rec.dir() + "/burn.pending") << note;
        auto m = rec.medium();
        ASSERT_TRUE(m.ok());
        ASSERT_EQ(m->sessions.size(), 1u);
        EXPECT_FALSE(m->sessions[0].damaged);
        EXPECT_EQ(m->sessions[0].size, 40);
        EXPECT_FALSE(fs::exists(rec.dir() + "/burn.pending"));
    }
    {
        SCOPED_TRACE("killed with sectors written");
        VirtualRecorder rec = drive('F', MediumCode::DVD_PLUS_RW);
        MemorySectorStream first(30);
        ASSERT_TRUE(write(rec, first).ok());
        const pid_t child = startWriterProcess([&](WriteObserver &o) {
            MemorySectorStream stream(1000);
            return write(rec, stream, o);
        });
        ASSERT_GT(child, 0);
        ASSERT_TRUE(killWriter(child));
        auto m = rec.medium();
        ASSERT_TRUE(m.ok());
        ASSERT_EQ(m->sessions.size(), 1u);
        EXPECT_TRUE(m->sessions[0].damaged);
    }
}

TEST_F(VRecorderFixture, AnEraseCutShortIsFinishedByWhoeverComesNext)
{
    VirtualRecorder rec = drive('F', MediumCode::CD_RW);
    MemorySectorStream first(30);
    ASSERT_TRUE(write(rec, first).ok());
    const std::string conf = rec.dir() + "/medium.conf", aside = rec.dir() + "/aside";
    // While the erase runs (its note placed), a folder takes the state
    // file's place: the data goes, the blank state cannot follow, as if the
    // process had died there.
    const std::string note = rec.dir() + "/burn.pending";
    ASSERT_FALSE(fs::exists(note));
    bool swapped = false;
    setWhileErasing([&] {
        swapped = fs::exists(note);
        fs::rename(conf, aside);
        fs::create_directories(conf + "/occupied");
    });
    auto r = rec.erase(true, nullptr);
    setWhileErasing({});
    ASSERT_TRUE(swapped);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(fs::file_size(rec.dataPath()), 0u);
    EXPECT_TRUE(fs::exists(rec.dir() + "/burn.pending"));

    fs::remove_all(conf);
    fs::rename(aside, conf);
    auto m = rec.medium();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->status(), DiscStatus::Empty) << "no session is listed without its data";
    EXPECT_FALSE(fs::exists(rec.dir() + "/burn.pending"));
}

TEST_F(VRecorderFixture, ADamagedStateIsReportedAndItsDataKept)
{
    struct Case {
        const char *what;
        const char *conf;
        const char *reason;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not a state\n\n", "the key \"type\" is missing"},
        {"an unknown type", "type=99\nsessions=0\ntracks=0\n", "the disc type \"99\" is unknown"},
        {"a missing key", "type=5\ncapacity=2297888\nsessions=1\n", "the key \"tracks\" is missing"},
        {"a session out of range", "type=5\nsessions=1\ntracks=1\nsession.1=-5,10,1,1,0\ntrack.1=1,0,10,0\n",
         "session 1 is missing or malformed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VirtualRecorder rec = drive('F', MediumCode::DVD_R);
        MemorySectorStream first(30);
        ASSERT_TRUE(write(rec, first).ok());
        std::ofstream(rec.dir() + "/medium.conf", std::ios::trunc) << c.conf;

        auto m = rec.medium();
        ASSERT_FALSE(m.ok());
        EXPECT_EQ(m.error().code, derr::BadState);
        EXPECT_NE(m.error().text.find(c.reason), std::string::npos) << m.error().text;
        // Putting another disc in does not delete this one's data.
        auto inserted = rec.insertMedium(MediumState::blank(MediumCode::DVD_R));
        ASSERT_FALSE(inserted.ok());
        EXPECT_EQ(inserted.error().code, derr::BadState);
        EXPECT_EQ(fs::file_size(rec.dataPath()), 30u * 2048);
        // Removing it on purpose does.
        ASSERT_TRUE(rec.removeMedium().ok());
        EXPECT_TRUE(rec.insertMedium(MediumState::blank(MediumCode::DVD_R)).ok());
    }
}

TEST_F(VRecorderFixture, TemporaryStateFilesOfADeadWriterAreCleanedUp)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    for (const char *name : {"medium.conf.new.99999.0", "burn.pending.new.99999.3"})
        std::ofstream(rec.dir() + "/" + name) << "half";
    MemorySectorStream first(10);
    ASSERT_TRUE(write(rec, first).ok());
    for (const auto &entry : fs::directory_iterator(rec.dir()))
        EXPECT_EQ(entry.path().filename().string().find(".new."), std::string::npos) << entry.path();
}

TEST_F(VRecorderFixture, TheNextStartRemovesTemporaryFilesOfEndedWritersOnly)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    // The tray, fault and drive files are written without the drive's lock,
    // so only a writer that has ended tells that its file is stray.
    const std::string dead = std::to_string(ended), live = std::to_string(getppid());
    const std::vector<std::string> stray = {"tray.conf.new." + dead + ".0", "faults.conf.new." + dead + ".4",
                                            "drive.conf.new." + dead + ".1"};
    const std::string liveOne = "tray.conf.new." + live + ".0";
    for (const std::string &name : stray)
        std::ofstream(rec.dir() + "/" + name) << "half";
    std::ofstream(rec.dir() + "/" + liveOne) << "half";

    // What every program does as it starts: list the drives.
    VirtualRecorderBackend backend;
    ASSERT_TRUE(backend.drives(false, true).ok());
    for (const std::string &name : stray)
        EXPECT_FALSE(fs::exists(rec.dir() + "/" + name)) << name;
    EXPECT_TRUE(fs::exists(rec.dir() + "/" + liveOne));
    EXPECT_FALSE(rec.trayOpen());
}
