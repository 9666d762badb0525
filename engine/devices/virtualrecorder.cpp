#include "engine/devices/virtualrecorder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/atomicfile.h"
#include "engine/base/directwriter.h"
#include "engine/base/keyvaluefile.h"

#include "engine/devices/cdmediumrecord.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/mediumblocksource.h"
#include "engine/devices/sectorcopier.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/writehooks.h"

namespace fs = std::filesystem;

namespace corvanth::engine {

namespace {

EngineError busy()
{
    return makeError(derr::DeviceBusy, "The drive is in use by another program");
}

// Copies an image file into the medium's data file (used for pre-recorded discs).
bool copyFile(const std::string &from, const std::string &to)
{
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// Size of a file, 0 when it does not exist.
int64_t fileSize(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

// Which file a path names now: a state file replaced by a rename gets a new
// one, so a note can tell whether the state changed after it was written.
int64_t fileIdentity(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_ino) : -1;
}

// The tray's lock lasts as long as the process that locked it, as a real
// drive's lock ends when its device is closed: the locker holds a flock on
// the drive's "traylock" file (one descriptor per drive in the process), and
// a lock whose holder is gone, however it ended, reads as released.
struct TrayHolds
{
    std::mutex mutex;
    std::map<std::string, int> fds;
};

TrayHolds &trayHolds()
{
    static TrayHolds *holds = new TrayHolds; // kept to the end: a burn may end during exit
    return *holds;
}

std::string trayLockFile(const std::string &dir)
{
    return (fs::path(dir) / "traylock").lexically_normal().string();
}

void holdTray(const std::string &dir)
{
    const std::string file = trayLockFile(dir);
    TrayHolds &h = trayHolds();
    std::lock_guard lock(h.mutex);
    if (h.fds.count(file))
        return;
    // O_CLOEXEC: a program started meanwhile must not keep the tray locked.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Another process holds it locked already.
        ::close(fd);
        return;
    }
    h.fds[file] = fd;
}

void releaseTray(const std::string &dir)
{
    const std::string file = trayLockFile(dir);
    TrayHolds &h = trayHolds();
    std::lock_guard lock(h.mutex);
    const auto it = h.fds.find(file);
    if (it == h.fds.end())
        return;
    ::close(it->second);
    h.fds.erase(it);
}

// Whether a living process holds the tray locked.
bool trayHeld(const std::string &dir)
{
    const std::string file = trayLockFile(dir);
    TrayHolds &h = trayHolds();
    std::lock_guard lock(h.mutex);
    if (h.fds.count(file))
        return true;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

char letterOf(const std::string &dir)
{
    const std::string name = fs::path(dir).filename().string();
    return name.empty() ? '?' : name[0];
}

} // namespace

VirtualRecorder::VirtualRecorder(std::string driveDir) : m_dir(std::move(driveDir)) {}

DriveInfo VirtualRecorder::info() const
{
    const fs::path p(m_dir);
    VirtualDriveStore store(p.parent_path().string());
    auto info = store.loadInfo(letterOf(m_dir));
    if (!info)
        return DriveInfo{};
    return info.value();
}

Result<void> VirtualRecorder::open()
{
    VirtualDriveStore store(fs::path(m_dir).parent_path().string());
    if (!store.loadInfo(letterOf(m_dir)))
        return makeError(derr::BadState, "The drive " + m_dir + " cannot be read");
    DriveLock hold = DriveLock::tryAcquire(m_dir + "/hold");
    if (!hold.held())
        return busy();
    m_hold = std::move(hold);
    return {};
}

void VirtualRecorder::close() { m_hold.release(); }

FaultPlan VirtualRecorder::faults() const
{
    const std::string path = m_dir + "/faults.conf";
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const std::int64_t mtime = exists ? std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
    std::lock_guard lock(m_faultCache->mutex);
    FaultCache &c = *m_faultCache;
    if (!c.valid || c.inode != (exists ? std::uint64_t(st.st_ino) : 0) || c.size != (exists ? st.st_size : -1)
        || c.mtimeNs != mtime) {
        c.plan = exists ? FaultPlan::load(path) : FaultPlan{};
        c.inode = exists ? std::uint64_t(st.st_ino) : 0;
        c.size = exists ? std::int64_t(st.st_size) : -1;
        c.mtimeNs = mtime;
        c.valid = true;
    }
    return c.plan;
}

Result<void> VirtualRecorder::acceptJob() const
{
    const FaultPlan f = faults();
    if (f.prepareFailCode != 0)
        return makeError(f.prepareFailCode, f.prepareFailText);
    return {};
}

Result<void> VirtualRecorder::acceptSource(const std::string &sourcePath) const
{
    const FaultPlan f = faults();
    if (!f.refusedAddSource.empty() && f.refusedAddSource == sourcePath)
        return makeError(errc::ReadFailed, "Cannot read " + sourcePath);
    return {};
}

Result<void> VirtualRecorder::setFaults(const FaultPlan &faults)
{
    if (!faults.save(m_dir + "/faults.conf"))
        return makeError(derr::BadState, "Cannot write the fault plan of " + m_dir);
    return {};
}

bool VirtualRecorder::trayOpen() const
{
    KeyValueFile kv;
    kv.load(m_dir + "/tray.conf");
    return kv.flag("open");
}

bool VirtualRecorder::trayLocked() const
{
    KeyValueFile kv;
    kv.load(m_dir + "/tray.conf");
    return kv.flag("locked") && trayHeld(m_dir);
}

Result<void> VirtualRecorder::saveTray(bool open, bool locked) const
{
    if (locked)
        holdTray(m_dir);
    else
        releaseTray(m_dir);
    KeyValueFile kv;
    kv.setFlag("open", open);
    kv.setFlag("locked", locked);
    if (!kv.saveAtomically(m_dir + "/tray.conf"))
        return makeError(derr::BadState, "Cannot write the tray state of " + m_dir);
    return {};
}

Result<MediumState> VirtualRecorder::loadMediumFile() const
{
    const std::string path = m_dir + "/medium.conf";
    std::error_code ec;
    if (!fs::exists(path, ec))
        return makeError(derr::NoMedium, "There is no disc in the drive");
    KeyValueFile kv;
    MediumState m;
    std::string why = "the file cannot be read";
    if (!kv.load(path) || !MediumState::restore(kv, m, &why))
        return makeError(derr::BadState, "The state of the disc in " + m_dir + " cannot be read: " + why);
    return m;
}

Result<MediumState> VirtualRecorder::storedMedium() const
{
    std::error_code ec;
    if (fs::exists(m_dir + "/burn.pending", ec)) {
        // A writer left its note: either it is still writing (lock held) or it
        // ended without settling it; only in the second case is the note
        // turned into a damaged session.
        DriveLock l = DriveLock::tryAcquire(m_dir + "/lock");
        if (l.held())
            if (auto settled = recoverInterruptedWrite())
                return *settled;
    }
    return loadMediumFile();
}

Result<MediumState> VirtualRecorder::medium() const
{
    if (trayOpen())
        return makeError(derr::NoMedium, "The tray is open");
    return storedMedium();
}

std::vector<int> VirtualRecorder::writeSpeeds() const
{
    const DriveInfo d = info();
    auto m = medium();
    const MediumClass cls = m ? MediumTypeTraits::mediumClass(m->typeCode) : MediumClass::CD;
    const auto it = d.writeSpeeds.find(cls);
    return it == d.writeSpeeds.end() ? std::vector<int>{} : it->second;
}

Result<DriveLock> VirtualRecorder::lock() const
{
    DriveLock l = DriveLock::tryAcquire(m_dir + "/lock");
    if (!l.held())
        return busy();
    recoverInterruptedWrite();
    return l;
}

void VirtualRecorder::removeStrayStateFiles() const
{
    // Only files written under the lock: a tray or fault file beside may be
    // on its way into place in another process right now.
    std::error_code ec;
    for (const char *name : {"medium.conf", "burn.pending"}) {
        const std::string prefix = fs::path(atomicTempPrefix(m_dir + "/" + name)).filename().string();
        for (const auto &entry : fs::directory_iterator(m_dir, ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                fs::remove(entry.path(), ec);
    }
}

void VirtualRecorder::removeEndedWritersFiles() const
{
    for (const char *name : {"tray.conf", "faults.conf", "drive.conf", "medium.conf", "burn.pending"})
        engine::removeEndedWritersFiles(m_dir + "/" + name);
}

std::optional<MediumState> VirtualRecorder::recoverInterruptedWrite() const
{
    removeStrayStateFiles();
    const std::string pendingPath = m_dir + "/burn.pending";
    KeyValueFile pending;
    std::error_code ec;
    if (!fs::exists(pendingPath, ec) || !pending.load(pendingPath))
        return std::nullopt;
    // A state that cannot be read is reported, never guessed at: the note stays.
    auto m = loadMediumFile();
    if (!m)
        return std::nullopt;
    MediumState now = m.value();
    bool changed = false;
    const int64_t noted = pending.number("conf", -1);
    if (noted >= 0 && noted != fileIdentity(m_dir + "/medium.conf")) {
        // The state was replaced after the note was placed: the job finished
        // and its process died before it could remove the note.
    } else if (pending.flag("erase")) {
        // The user asked for the erase, and the old data may be gone already.
        if (auto r = eraseData(); !r)
            return std::nullopt;
        now.erase();
        changed = true;
    } else {
        const int64_t start = pending.number("start", -1);
        const int64_t dataBytes = pending.number("data_bytes", -1);
        const std::string target = pending.flag("raw") ? rawPath() : dataPath();
        // A session is written from its start on, so a data file that has not
        // changed size and ends before the start holds no sector of it.
        const bool untouched = dataBytes >= 0 && dataBytes <= start * pending.number("sector_bytes", 2048)
            && fileSize(target) == dataBytes;
        if (!untouched && m->nextWritableLba() == start) {
            now.addSession(pending.number("sectors"), false, true);
            changed = true;
        }
    }
    // Sectors on the disc never read as blank, not even while the state
    // that lists them cannot be saved: the note settles it once there is room.
    if (changed && !saveMedium(now))
        return now;
    fs::remove(pendingPath, ec);
    return now;
}

Result<void> VirtualRecorder::placeNote(KeyValueFile note, const std::string &what) const
{
    note.set("conf", fileIdentity(m_dir + "/medium.conf"));
    if (!note.saveAtomically(m_dir + "/burn.pending"))
        return makeError(derr::BadState, "Cannot start " + what + " " + m_dir);
    return {};
}

Result<void> VirtualRecorder::eraseData() const
{
    // The old sectors go too, so no file-system signature survives.
    for (const std::string &path : {dataPath(), rawPath()})
        if (::truncate(path.c_str(), 0) != 0 && errno != ENOENT)
            return makeError(derr::WriteFailed, std::string("Cannot erase the disc data: ") + std::strerror(errno));
    return {};
}

Result<void> VirtualRecorder::saveMedium(const MediumState &medium) const
{
    KeyValueFile kv;
    medium.store(kv);
    if (!kv.saveAtomically(m_dir + "/medium.conf"))
        return makeError(derr::BadState, "Cannot write the state of the disc in " + m_dir);
    return {};
}

Result<WritePlan> VirtualRecorder::planWrite() const
{
    if (!info().writer)
        return makeError(derr::MediumNotWritable, "The drive cannot write discs");
    auto m = medium();
    if (!m)
        return m.error();
    if (const std::string why = m->whyNotWritable(); !why.empty())
        return makeError(derr::MediumNotWritable, why);
    return WritePlan{m->nextWritableLba(), m->freeSectors(), m->typeCode};
}

Result<void> VirtualRecorder::write(SectorStream &stream, const WriteRequest &request, WriteObserver &observer)
{
    return writeSession(stream, request, observer, nullptr, cd::WriteMethod::DAO);
}

Result<void> VirtualRecorder::writeSession(SectorStream &stream, const WriteRequest &request, WriteObserver &observer,
                                           const cd::Disc *cdSession, cd::WriteMethod method)
{
    auto held = lock();
    if (!held) {
        stream.cancel();
        return held.error();
    }
    auto plan = planWrite();
    if (!plan) {
        stream.cancel();
        return plan.error();
    }
    if (plan->startLba != request.startLba) {
        stream.cancel();
        return makeError(derr::MediumNotWritable, "The disc changed after the compilation was prepared");
    }
    const int64_t sectors = int64_t(stream.size());
    if (sectors > plan->freeSectors) {
        stream.cancel();
        return makeError(errc::NotEnoughSpace, "There is not enough space on the disc");
    }
    MediumState m = medium().value();
    if (auto r = saveTray(false, true); !r) {
        stream.cancel();
        return r;
    }

    const std::string target = cdSession ? rawPath() : dataPath();
    KeyValueFile pending;
    pending.set("start", plan->startLba);
    pending.set("sectors", sectors);
    pending.setFlag("raw", cdSession != nullptr);
    pending.set("sector_bytes", int64_t(stream.sectorSize()));
    pending.set("data_bytes", fileSize(target));
    if (auto r = placeNote(pending, "writing to"); !r) {
        stream.cancel();
        return r;
    }
    // Written past the page cache as the image writer writes: the sectors
    // are not read again soon, and filling the cache first cost more than
    // the writing and made the burn's pace swing with the kernel's flushes.
    const int fd = openForDirectWrite(target.c_str());
    if (fd < 0) {
        stream.cancel();
        std::error_code ec;
        fs::remove(m_dir + "/burn.pending", ec);
        return makeError(derr::WriteFailed, std::string("Cannot open the disc data: ") + std::strerror(errno));
    }
    const FaultPlan f = faults();
    CopyOptions options;
    options.fd = fd;
    options.byteOffset = uint64_t(plan->startLba) * stream.sectorSize();
    options.rateKBps = f.writeRateKBps;
    options.failPercent = f.burnFailPercent;
    options.failText = f.burnFailText;
    CopyOutcome outcome = copySectors(stream, options, observer);
    if (outcome.result.ok()) {
        observer.finalizing();
        runWhileClosing();
    }
    ::close(fd);

    // The note goes only once the state that replaces it is on disk; until
    // then it keeps the sectors from reading as blank.
    Result<void> result = outcome.result;
    bool settled = true;
    if (outcome.result.ok()) {
        if (cdSession)
            cd::recordCdSession(m, *cdSession, method, request.finalize);
        else
            m.addSession(sectors, request.finalize, false);
        if (auto r = saveMedium(m); !r) {
            result = r;
            settled = false;
        }
    } else if (outcome.sectorsWritten > 0) {
        m.addSession(int64_t(outcome.sectorsWritten), false, true);
        settled = saveMedium(m).ok();
    }
    std::error_code ec;
    if (settled)
        fs::remove(m_dir + "/burn.pending", ec);
    return result;
}

Result<void> VirtualRecorder::closeSession()
{
    auto held = lock();
    if (!held)
        return held.error();
    auto m = medium();
    if (!m)
        return m.error();
    if (!m->hasOpenSession())
        return makeError(derr::NothingToClose, "There is no open session on the disc");
    MediumState closed = m.value();
    closed.closed = true;
    return saveMedium(closed);
}

Result<void> VirtualRecorder::erase(bool /*quick*/, const std::atomic<bool> *cancel)
{
    auto held = lock();
    if (!held)
        return held.error();
    auto m = medium();
    if (!m)
        return m.error();
    if (!MediumTypeTraits::rewritable(m->typeCode))
        return makeError(derr::MediumNotErasable, "The disc in the drive is not rewritable");
    const FaultPlan f = faults();
    // From here until the blank state is in place the note stands: whoever
    // comes next after a process died in between finishes the erase rather
    // than list a session whose data may be gone.
    KeyValueFile note;
    note.setFlag("erase", true);
    if (auto r = placeNote(note, "erasing"); !r)
        return r;
    std::error_code ec;
    const auto failed = [&](EngineError e) -> Result<void> {
        fs::remove(m_dir + "/burn.pending", ec);
        return e;
    };
    runWhileErasing();
    // Quick and full erase take the same time here; only the configured
    // duration makes an erase visible at all.
    const auto until = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(f.eraseSeconds));
    while (std::chrono::steady_clock::now() < until) {
        if (cancel && cancel->load())
            return failed(makeError(derr::Aborted, "Aborted by user"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!f.eraseFailText.empty())
        return failed(makeError(derr::WriteFailed, f.eraseFailText));
    if (auto r = eraseData(); !r)
        return failed(r.error());
    MediumState blank = m.value();
    blank.erase();
    if (auto r = saveMedium(blank); !r)
        return r;
    fs::remove(m_dir + "/burn.pending", ec);
    return {};
}

Result<void> VirtualRecorder::eject()
{
    if (trayLocked())
        return makeError(derr::TrayLocked, "The tray is locked");
    DriveLock l = DriveLock::tryAcquire(m_dir + "/lock");
    if (!l.held())
        return busy();
    return saveTray(true, false);
}

Result<void> VirtualRecorder::closeTray()
{
    return saveTray(false, trayLocked());
}

Result<void> VirtualRecorder::setTrayLocked(bool locked)
{
    return saveTray(trayOpen(), locked);
}

std::shared_ptr<BlockSource> VirtualRecorder::openMedium() const
{
    auto m = medium();
    if (!m)
        return nullptr;
    const uint64_t blocks = uint64_t(m->usedSectors());
    // A blank medium has no data file yet; it reads as no blocks.
    if (blocks == 0 || !fs::exists(dataPath())) {
        const int fd = ::open(dataPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    return MediumBlockSource::open(dataPath(), blocks, faults().unreadable);
}

Result<void> VirtualRecorder::insertMedium(const MediumState &medium, const std::string &dataFile)
{
    auto held = lock();
    if (!held)
        return held.error();
    std::error_code ec;
    // A disc whose state cannot be read still has data on it: it goes only
    // when removed on purpose, not by putting another disc in.
    if (fs::exists(m_dir + "/medium.conf", ec)) {
        if (auto old = loadMediumFile(); !old)
            return makeError(derr::BadState, old.error().text + "; remove that disc first");
    }
    fs::remove(rawPath(), ec);
    if (!dataFile.empty()) {
        if (!copyFile(dataFile, dataPath()))
            return makeError(derr::BadState, "Cannot copy " + dataFile + " into the drive");
    } else {
        fs::remove(dataPath(), ec);
    }
    if (auto r = saveMedium(medium); !r)
        return r;
    return saveTray(false, false);
}

Result<void> VirtualRecorder::removeMedium()
{
    auto held = lock();
    if (!held)
        return held.error();
    std::error_code ec;
    fs::remove(m_dir + "/medium.conf", ec);
    fs::remove(dataPath(), ec);
    fs::remove(rawPath(), ec);
    return saveTray(false, false);
}

} // namespace corvanth::engine
