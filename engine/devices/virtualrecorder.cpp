#include "engine/devices/virtualrecorder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/keyvaluefile.h"
#include "engine/devices/mediumblocksource.h"
#include "engine/devices/sectorcopier.h"
#include "engine/devices/virtualdrivestore.h"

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

FaultPlan VirtualRecorder::faults() const
{
    return FaultPlan::load(m_dir + "/faults.conf");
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
    return kv.flag("locked");
}

Result<void> VirtualRecorder::saveTray(bool open, bool locked) const
{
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
    if (!kv.load(path) || !MediumState::restore(kv, m))
        return makeError(derr::BadState, "The state of the disc in " + m_dir + " cannot be read");
    return m;
}

Result<MediumState> VirtualRecorder::storedMedium() const
{
    std::error_code ec;
    if (fs::exists(m_dir + "/burn.pending", ec)) {
        // A writer left its note: either it is still writing (lock held) or it
        // died; only in the second case is the note turned into a damaged session.
        DriveLock l = DriveLock::tryAcquire(m_dir + "/lock");
        if (l.held())
            recoverInterruptedWrite();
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

void VirtualRecorder::recoverInterruptedWrite() const
{
    const std::string pendingPath = m_dir + "/burn.pending";
    KeyValueFile pending;
    std::error_code ec;
    if (!fs::exists(pendingPath, ec) || !pending.load(pendingPath))
        return;
    auto m = loadMediumFile();
    if (m && m->nextWritableLba() == pending.number("start", -1)) {
        MediumState damaged = m.value();
        damaged.addSession(pending.number("sectors"), false, true);
        if (!saveMedium(damaged))
            return;
    }
    fs::remove(pendingPath, ec);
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

    KeyValueFile pending;
    pending.set("start", plan->startLba);
    pending.set("sectors", sectors);
    if (!pending.saveAtomically(m_dir + "/burn.pending")) {
        stream.cancel();
        return makeError(derr::BadState, "Cannot start writing to " + m_dir);
    }
    const int fd = ::open((cdSession ? rawPath() : dataPath()).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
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
    if (outcome.result.ok())
        observer.finalizing();
    ::close(fd);

    Result<void> result = outcome.result;
    if (outcome.result.ok()) {
        if (cdSession)
            cd::recordCdSession(m, *cdSession, method, request.finalize);
        else
            m.addSession(sectors, request.finalize, false);
        if (auto r = saveMedium(m); !r)
            result = r;
    } else if (outcome.sectorsWritten > 0) {
        m.addSession(int64_t(outcome.sectorsWritten), false, true);
        (void)saveMedium(m);
    }
    std::error_code ec;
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
    const DiscStatus status = m->status();
    const bool open = status == DiscStatus::Other
        || (status == DiscStatus::Incomplete && m->model() != WriteModel::Overwritable);
    if (!open)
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
    // Quick and full erase take the same time here; only the configured
    // duration makes an erase visible at all.
    const auto until = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(f.eraseSeconds));
    while (std::chrono::steady_clock::now() < until) {
        if (cancel && cancel->load())
            return makeError(derr::Aborted, "Aborted by user");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!f.eraseFailText.empty())
        return makeError(derr::WriteFailed, f.eraseFailText);
    // The old sectors go too, so no file-system signature survives.
    for (const std::string &path : {dataPath(), rawPath()})
        if (::truncate(path.c_str(), 0) != 0 && errno != ENOENT)
            return makeError(derr::WriteFailed, std::string("Cannot erase the disc data: ") + std::strerror(errno));
    MediumState blank = m.value();
    blank.erase();
    return saveMedium(blank);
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
