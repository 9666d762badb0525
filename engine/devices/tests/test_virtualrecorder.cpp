/*
 * Exercises the virtual recorder end to end on a private drive folder that VRecorderFixture makes
 * for each test. Sessions are written from a MemorySectorStream of generated sectors with a
 * RecordingObserver, then checked through the medium's sessions, its status and the bytes read
 * back. Cross-process cases fork a writer with startWriterProcess; the writer stops inside its
 * first progress report while it holds the drive, so the test can race it, release it or kill it
 * at a known point. Tray locking, erase, session closing and the faults set through setFaults are
 * covered as well.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/devices/devicefactory.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/drivelock.h"
#include "pagecache.h"
#include "vrecorderfixture.h"
#include "writerprocess.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;
using namespace std::chrono_literals;

namespace {

// Asks the recorder where the next session must start and writes `sectors` generated sectors
// there. A planWrite error is returned as it is, so a test sees, for example, MediumNotWritable
// before any stream is made.
Result<void> writeSession(VirtualRecorder &rec, uint64_t sectors, bool finalize, RecordingObserver &observer)
{
    auto plan = rec.planWrite();
    if (!plan)
        return plan.error();
    MemorySectorStream stream(sectors);
    WriteRequest request;
    request.startLba = plan->startLba;
    request.finalize = finalize;
    return rec.write(stream, request, observer);
}

// True when sectors [lba, lba + count) of the medium hold generated sectors 0..count-1.
bool holdsGenerated(VirtualRecorder &rec, int64_t lba, uint64_t count)
{
    auto source = rec.openMedium();
    if (!source)
        return false;
    std::vector<uint8_t> got(2048), want(2048);
    for (uint64_t i = 0; i < count; ++i) {
        // Any failed read counts as a mismatch, so unreadable or unrecorded sectors also give
        // false.
        if (!source->readBlock(uint64_t(lba) + i, got.data()))
            return false;
        // The expected sector is indexed from the session's own start, not from the LBA. That
        // matches a stream that always generates sectors 0..count-1, so a session appended at LBA
        // 100 is compared with sectors 0..39.
        fillSector(i, want.data());
        if (got != want)
            return false;
    }
    return true;
}

// A child process writing `sectors` from `startLba` on the drive in `dir`,
// held once it holds the drive and has written some of them.
pid_t startHeldWriter(const std::string &dir, uint64_t sectors, int64_t startLba)
{
    // The lambda runs only in the forked child, before startWriterProcess returns, so capturing
    // the arguments by reference stays valid. With the default signalAfter of 0, the child pauses
    // at its first report of written bytes. At that point its own VirtualRecorder holds the drive
    // and `startLba` already has data.
    return startWriterProcess([&](WriteObserver &o) {
        MemorySectorStream stream(sectors);
        VirtualRecorder mine(dir);
        WriteRequest req;
        req.startLba = startLba;
        return mine.write(stream, req, o);
    });
}

} // namespace

TEST_F(VRecorderFixture, FirstUseCreatesOneRecorderWithABlankDisc)
{
    // The fixture only names m_root and never creates it, so this first listing is expected to
    // build the default folder with its single writing drive E.
    auto drives = DeviceFactory::drives(true);
    ASSERT_TRUE(drives.ok());
    ASSERT_EQ(drives->size(), 1u);
    const auto &d = drives->front();
    EXPECT_EQ(d->info().letter, 'E');
    EXPECT_TRUE(d->info().writer);
    auto m = d->medium();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->status(), DiscStatus::Empty);
    EXPECT_GT(m->freeSectors(), 0);

    // Once the folder exists, an emptied folder stays empty: "no drives" is a set-up.
    ASSERT_TRUE(VirtualDriveStore(m_root).removeDrive('E').ok());
    // After E is removed the folder still exists, so nothing recreates the default drive and the
    // list stays empty.
    EXPECT_TRUE(DeviceFactory::drives(false)->empty());
}

TEST_F(VRecorderFixture, ReaderOnlyDrivesAreLeftOutOfWriterLists)
{
    VirtualDriveStore store(m_root);
    ASSERT_TRUE(store.ensureInitialized().ok());
    DriveInfo reader = VirtualDriveStore::defaultDriveInfo('D');
    reader.writer = false;
    ASSERT_TRUE(store.createDrive(reader).ok());
    // Drive D has writer=false, so only E is listed when writers are asked for. Listing everything
    // gives D before E.
    EXPECT_EQ(DeviceFactory::drives(true)->size(), 1u);
    auto all = DeviceFactory::drives(false);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(all->front()->info().letter, 'D'); // ordered by letter
    EXPECT_FALSE(VirtualRecorder(store.driveDir('D')).planWrite().ok());
}

TEST_F(VRecorderFixture, SessionsAreAppendedAndFinalizeClosesTheDisc)
{
    // drive() creates F if it is absent and inserts a blank medium of the given type.
    VirtualRecorder rec = drive('F', MediumCode::CD_R);
    RecordingObserver first;
    ASSERT_TRUE(writeSession(rec, 100, false, first).ok());
    // The observer's first report is 0 of 100 * 2048 bytes, and its last reaches the total. The
    // finalize hook runs once after a completed session even when request.finalize is false.
    EXPECT_EQ(first.firstWritten, 0u);
    EXPECT_EQ(first.firstTotal, 100u * 2048);
    EXPECT_EQ(first.lastWritten, 100u * 2048);
    EXPECT_EQ(first.finalizeCalls, 1);
    EXPECT_TRUE(rec.trayLocked()); // the burn locks the tray; the programs unlock

    RecordingObserver second;
    ASSERT_TRUE(writeSession(rec, 40, true, second).ok());
    auto m = rec.medium();
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->sessions.size(), 2u);
    // The second session begins right after the first one's 100 sectors.
    EXPECT_EQ(m->sessions[1].startLba, 100);
    EXPECT_EQ(m->status(), DiscStatus::Complete);
    EXPECT_TRUE(holdsGenerated(rec, 0, 100));
    EXPECT_TRUE(holdsGenerated(rec, 100, 40));
    // A disc closed by a finalized session refuses any further write plan.
    EXPECT_EQ(rec.planWrite().error().code, derr::MediumNotWritable);
}

// A burn from a stream without a buffer of its own, in reads of a few
// sectors: where the file system allows it the sectors go past the page
// cache as an image file's do (only the odd last sector may be there), and
// a session appended at an odd sector still arrives whole.
TEST_F(VRecorderFixture, BurnsGoPastThePageCacheAndArriveWhole)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    RecordingObserver first;
    ASSERT_TRUE(writeSession(rec, 4097, false, first).ok());
    // The page-cache check applies only where writesDirectly reports that the file system under
    // m_base supports it.
    if (writesDirectly(m_base)) {
        // 4097 sectors are 8,390,656 bytes, which is 2048.5 pages, rounded up to 2049 pages. The
        // half-filled last page is the one page allowed to remain cached.
        EXPECT_LE(cachedPages(rec.dataPath()), 1) << "of " << (4097 * 2048 + 4095) / 4096 << " pages";
    }
    EXPECT_TRUE(holdsGenerated(rec, 0, 4097));

    // The second session starts at the odd sector after 4097, so its first sector shares a
    // 4096-byte page with the last sector of the first session. Re-checking the first session
    // shows that this shared page kept both halves.
    const int64_t second = rec.planWrite()->startLba;
    RecordingObserver o;
    ASSERT_TRUE(writeSession(rec, 301, true, o).ok());
    EXPECT_TRUE(holdsGenerated(rec, 0, 4097));
    EXPECT_TRUE(holdsGenerated(rec, second, 301));
}

TEST_F(VRecorderFixture, OverwritableMediaAreRewrittenFromTheStart)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_PLUS_RW);
    RecordingObserver o;
    // On DVD+RW each write starts again at LBA 0, so the second, shorter session replaces the
    // first and only 32 sectors count as used.
    ASSERT_TRUE(writeSession(rec, 64, true, o).ok());
    ASSERT_TRUE(writeSession(rec, 32, true, o).ok());
    auto m = rec.medium();
    ASSERT_EQ(m->sessions.size(), 1u);
    EXPECT_EQ(m->sessions[0].startLba, 0);
    EXPECT_EQ(m->usedSectors(), 32);
    EXPECT_TRUE(holdsGenerated(rec, 0, 32));
}

TEST_F(VRecorderFixture, RefusesWhatDoesNotFitOrCannotBeWritten)
{
    VirtualRecorder small = drive('F', MediumCode::CD_R, 50);
    RecordingObserver o;
    // A 50-sector blank refuses 51 sectors before writing anything. The code comes from errc, not
    // derr, and the disc stays Empty without a partial session.
    EXPECT_EQ(writeSession(small, 51, false, o).error().code, errc::NotEnoughSpace);
    EXPECT_EQ(small.medium()->status(), DiscStatus::Empty);

    VirtualRecorder pressed = drive('G', MediumCode::DVD_ROM);
    EXPECT_EQ(pressed.planWrite().error().code, derr::MediumNotWritable);
}

TEST_F(VRecorderFixture, AbortAndInjectedFailureLeaveADamagedSession)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    {
        RecordingObserver o;
        // The write is cancelled after 64 of its 400 sectors. The result is Aborted, the finalize
        // hook never runs, and the session that is kept is marked damaged, which gives the disc
        // status Other.
        o.cancelAfterBytes = 64 * 2048;
        auto r = writeSession(rec, 400, false, o);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, derr::Aborted);
        EXPECT_EQ(o.finalizeCalls, 0);
    }
    auto m = rec.medium();
    ASSERT_EQ(m->sessions.size(), 1u);
    EXPECT_TRUE(m->sessions[0].damaged);
    EXPECT_EQ(m->status(), DiscStatus::Other);

    // A fault at 50 % on a fresh disc: the text comes back, half the data is there.
    VirtualRecorder other = drive('G', MediumCode::CD_R);
    FaultPlan f;
    f.burnFailPercent = 50;
    f.burnFailText = "Power calibration area error";
    ASSERT_TRUE(other.setFaults(f).ok());
    RecordingObserver o;
    auto r = writeSession(other, 200, false, o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, "Power calibration area error");
    // The fault fires at 50% of 200 sectors: 100 sectors, that is 100 * 2048 bytes, are reported
    // and recorded before the injected text comes back as the error.
    EXPECT_EQ(o.lastWritten, 100u * 2048);
    EXPECT_EQ(other.medium()->sessions.at(0).size, 100);
    EXPECT_TRUE(other.medium()->sessions.at(0).damaged);
}

TEST_F(VRecorderFixture, AbortBeforeAnySectorLeavesTheDiscUntouched)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    RecordingObserver o;
    // With cancel set before the first sector, no session is recorded at all and the disc stays
    // Empty.
    o.cancel = true;
    EXPECT_EQ(writeSession(rec, 10, false, o).error().code, derr::Aborted);
    EXPECT_EQ(rec.medium()->status(), DiscStatus::Empty);
}

TEST_F(VRecorderFixture, SecondLockHolderCannotWrite)
{
    VirtualRecorder rec = drive('F', MediumCode::CD_R);
    {
        // The lock is held through a separate DriveLock in this same process. While it is held,
        // both write and erase report DeviceBusy; once it is released at the end of the block,
        // writing works.
        DriveLock other = DriveLock::tryAcquire(rec.dir() + "/lock");
        ASSERT_TRUE(other.held());
        RecordingObserver o;
        EXPECT_EQ(writeSession(rec, 10, false, o).error().code, derr::DeviceBusy);
        EXPECT_EQ(rec.erase(true, nullptr).error().code, derr::DeviceBusy);
    }
    RecordingObserver o;
    EXPECT_TRUE(writeSession(rec, 10, false, o).ok());
}

// Another process writing the drive: this one is refused until it ends.
TEST_F(VRecorderFixture, TwoProcessesCannotWriteOneDriveAtOnce)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    // The child pauses while holding the drive, having written part of its 200 sectors at LBA 0.
    const pid_t child = startHeldWriter(rec.dir(), 200, 0);
    ASSERT_GT(child, 0);
    RecordingObserver o;
    auto r = writeSession(rec, 10, false, o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, derr::DeviceBusy);
    // Once released, the child finishes all 200 sectors and exits 0, and the drive becomes free
    // again.
    releaseWriter(child);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(rec.medium()->sessions.size(), 1u);
    EXPECT_TRUE(holdsGenerated(rec, 0, 200));
    EXPECT_TRUE(writeSession(rec, 10, false, o).ok());
}

// A writer killed mid-session leaves its note; the next look at the drive
// turns it into a damaged session instead of a good-looking disc.
TEST_F(VRecorderFixture, KilledBurnLeavesADamagedSession)
{
    VirtualRecorder rec = drive('F', MediumCode::CD_R);
    RecordingObserver before;
    ASSERT_TRUE(writeSession(rec, 20, false, before).ok());
    // The child appends at LBA 20, after the 20-sector session, and is killed while paused. It
    // therefore never removes its burn.pending note.
    const pid_t child = startHeldWriter(rec.dir(), 1000, 20);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(killWriter(child));

    // Reading the medium turns the leftover note into a second, damaged session starting at 20 and
    // deletes the note.
    auto m = rec.medium();
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->sessions.size(), 2u);
    EXPECT_FALSE(m->sessions[0].damaged);
    EXPECT_TRUE(m->sessions[1].damaged);
    EXPECT_EQ(m->sessions[1].startLba, 20);
    EXPECT_EQ(m->status(), DiscStatus::Other);
    EXPECT_FALSE(std::filesystem::exists(rec.dir() + "/burn.pending"));
    // Closing such a disc is allowed and makes it complete, still unwritable.
    EXPECT_TRUE(rec.closeSession().ok());
    EXPECT_EQ(rec.medium()->status(), DiscStatus::Complete);
    EXPECT_FALSE(rec.planWrite().ok());
}

TEST_F(VRecorderFixture, TrayLockEndsWithTheProcessThatHoldsIt)
{
    VirtualRecorder rec = drive('F', MediumCode::CD_R);
    // The child's burn locks the tray through the drive's traylock file while the child is paused
    // inside the write.
    const pid_t child = startHeldWriter(rec.dir(), 1000, 0);
    ASSERT_GT(child, 0);
    // The burn's lock holds for every other process while the burn lives...
    EXPECT_TRUE(rec.trayLocked());
    EXPECT_EQ(rec.eject().error().code, derr::TrayLocked);
    // ...and ends with it, however it ended, as a real drive's when its
    // device is closed.
    ASSERT_TRUE(killWriter(child));
    EXPECT_FALSE(rec.trayLocked());
    EXPECT_TRUE(rec.eject().ok());
    EXPECT_TRUE(rec.trayOpen());
}

TEST_F(VRecorderFixture, EraseBlanksRewritableMediaOnly)
{
    struct Case { int code; bool erasable; };
    const Case cases[] = {{MediumCode::CD_RW, true}, {MediumCode::DVD_PLUS_RW, true}, {MediumCode::Bluray_RE, true},
                          {MediumCode::CD_R, false}, {MediumCode::DVD_PLUS_R, false}};
    for (const Case &c : cases) {
        // Every case reuses drive F and inserts a fresh blank of its own type before writing 30
        // sectors.
        VirtualRecorder rec = drive('F', c.code);
        RecordingObserver o;
        ASSERT_TRUE(writeSession(rec, 30, false, o).ok()) << c.code;
        auto r = rec.erase(true, nullptr);
        EXPECT_EQ(r.ok(), c.erasable) << c.code;
        if (c.erasable) {
            EXPECT_EQ(rec.medium()->status(), DiscStatus::Empty);
            // Erasing truncates medium.data to zero length rather than only marking the sectors
            // free.
            EXPECT_EQ(std::filesystem::file_size(rec.dataPath()), 0u); // no signature survives
        } else {
            EXPECT_EQ(r.error().code, derr::MediumNotErasable);
            EXPECT_EQ(rec.medium()->usedSectors(), 30);
        }
    }
}

TEST_F(VRecorderFixture, InjectedEraseFailureKeepsTheData)
{
    VirtualRecorder rec = drive('F', MediumCode::CD_RW);
    RecordingObserver o;
    ASSERT_TRUE(writeSession(rec, 30, true, o).ok());
    FaultPlan f;
    f.eraseFailText = "Cannot blank the disc";
    ASSERT_TRUE(rec.setFaults(f).ok());
    auto r = rec.erase(true, nullptr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, "Cannot blank the disc");
    // The failed erase leaves the finalized 30-sector session, so the disc still reads Complete.
    EXPECT_EQ(rec.medium()->status(), DiscStatus::Complete);
}

TEST_F(VRecorderFixture, CloseSessionOnlyClosesOpenDiscs)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    // Closing is refused on a blank disc and on a complete one, and without a medium the error
    // changes to NoMedium.
    EXPECT_EQ(rec.closeSession().error().code, derr::NothingToClose);
    RecordingObserver o;
    ASSERT_TRUE(writeSession(rec, 30, false, o).ok());
    EXPECT_TRUE(rec.closeSession().ok());
    EXPECT_EQ(rec.medium()->status(), DiscStatus::Complete);
    EXPECT_EQ(rec.closeSession().error().code, derr::NothingToClose);
    ASSERT_TRUE(rec.removeMedium().ok());
    EXPECT_EQ(rec.closeSession().error().code, derr::NoMedium);
}

TEST_F(VRecorderFixture, TrayOpenHidesTheMediumUntilClosed)
{
    VirtualRecorder rec = drive('F', MediumCode::CD_R);
    ASSERT_TRUE(rec.setTrayLocked(true).ok());
    EXPECT_EQ(rec.eject().error().code, derr::TrayLocked);
    ASSERT_TRUE(rec.setTrayLocked(false).ok());
    // Once unlocked, eject opens the tray. The medium is then hidden (NoMedium) and writes are
    // refused until closeTray shows it again.
    ASSERT_TRUE(rec.eject().ok());
    EXPECT_EQ(rec.medium().error().code, derr::NoMedium);
    EXPECT_FALSE(rec.planWrite().ok());
    ASSERT_TRUE(rec.closeTray().ok());
    EXPECT_TRUE(rec.medium().ok());
}

TEST_F(VRecorderFixture, UnreadableRangesFailReads)
{
    VirtualRecorder rec = drive('F', MediumCode::DVD_R);
    RecordingObserver o;
    ASSERT_TRUE(writeSession(rec, 10, false, o).ok());
    FaultPlan f;
    // The range begins and ends at one byte, 100 bytes into sector 3, and that is enough to make
    // the whole of sector 3 unreadable.
    f.unreadable = {{3 * 2048 + 100, 3 * 2048 + 100}};
    ASSERT_TRUE(rec.setFaults(f).ok());
    auto source = rec.openMedium();
    ASSERT_TRUE(source);
    std::vector<uint8_t> buf(4 * 2048);
    EXPECT_TRUE(source->readBlock(2, buf.data()));
    EXPECT_FALSE(source->readBlock(3, buf.data()));
    // The four-block read from sector 1 covers sector 3, so it fails as a whole. Sector 10 lies
    // past the 10 recorded sectors 0..9.
    EXPECT_FALSE(source->readBlocks(1, 4, buf.data()));
    EXPECT_FALSE(source->readBlock(10, buf.data())); // beyond the recorded data
}
