#pragma once
// One drive the engine can write to: a virtual recorder, the image writer,
// later a real drive. The component talks to every kind through this class
// only. Calls may come from any thread but not two at once on one object,
// except cancellation of a running write/erase through its observer or flag.
// Changes to the medium are serialised between processes by the device.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/cd/cdsession.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/driveinfo.h"
#include "engine/devices/mediumstate.h"
#include "engine/base/result.h"
#include "engine/stream/blocksource.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine {

// Where the next write goes and how much room it has.
struct WritePlan {
    int64_t startLba = 0;
    int64_t freeSectors = -1;   // -1: no limit (image files)
    int typeCode = 0;           // medium type code (0 for image files)
};

struct WriteRequest {
    int64_t startLba = 0;       // must still equal planWrite().startLba
    bool finalize = false;      // close the disc after this session
    int speedKBps = -1;
};

// Told about a running write. Called on the writing thread.
class WriteObserver {
public:
    virtual ~WriteObserver() = default;
    // bytesWritten of totalBytes are on the medium. The first call comes
    // before any data is written, with bytesWritten 0.
    virtual void progress(uint64_t bytesWritten, uint64_t totalBytes) = 0;
    // The drive's own buffer is percent (0-100) full. Only drives that tell
    // call it, before the progress() it belongs to.
    virtual void driveBuffer(int percent) { (void)percent; }
    // All data is written; the device now closes the track/session.
    virtual void finalizing() = 0;
    // Polled between chunks; true stops the write as "aborted".
    virtual bool canceled() const = 0;
};

class Device {
public:
    Device() = default;
    Device(Device &&) = default;
    Device &operator=(Device &&) = default;
    virtual ~Device() = default;

    // open() takes the device (a real drive is opened and grabbed), close()
    // lets it go. They are called by DriveUse only, for the first use of the
    // device to begin and the last to end, so a drive is held only while a
    // job, a disc reading, an erase or an eject needs it. info() and
    // usable() need no open device; every other call comes between the two.
    virtual Result<void> open() { return {}; }
    virtual void close() {}
    // Whether the device can be used at all, as its listing found it (a
    // drive's node the user may not open, a pseudo-drive whose file cannot
    // be made). A drive another program holds now is usable: its open()
    // gives that reason when a use begins.
    virtual Result<void> usable() const { return {}; }
    // Whether other programs may want the device too (a drive); the image
    // writer belongs to this process alone.
    virtual bool shared() const { return true; }

    virtual DriveInfo info() const = 0;
    // The system's device node of a real drive ("/dev/sr0"), where the
    // system may have mounted its disc; empty for drives it does not know.
    virtual std::string systemDevice() const { return {}; }
    // The medium in the drive; derr::NoMedium for an empty tray or open tray.
    virtual Result<MediumState> medium() const = 0;
    // Supported write speeds (KB/s) for the medium in the drive (the CD
    // speeds when there is none).
    virtual std::vector<int> writeSpeeds() const = 0;

    // A job for this device is being prepared, or a source file is added to
    // it. A device may refuse (a virtual recorder's injected faults); real
    // drives accept.
    virtual Result<void> acceptJob() const { return {}; }
    virtual Result<void> acceptSource(const std::string &sourcePath) const
    {
        (void)sourcePath;
        return {};
    }
    // Whether the device has somewhere to write a job (the image writer
    // needs a file name); asked before planWrite().
    virtual Result<void> readyToWrite() const { return {}; }

    virtual Result<WritePlan> planWrite() const = 0;
    // How much of the configured cache a write to this device holds. The
    // cache keeps a drive from running dry while the sources are read; a
    // device without that risk may keep less.
    virtual std::uint64_t cacheBytes(std::uint64_t configured) const { return configured; }
    // Writes the whole stream as one session. On failure or cancel the stream
    // is canceled and the error says why (derr::Aborted when canceled).
    virtual Result<void> write(SectorStream &stream, const WriteRequest &request, WriteObserver &observer) = 0;
    // Writes a CD session of tracks (audio, raw, data) at request.startLba,
    // which must equal planWrite().startLba. Devices without a CD model
    // refuse it with derr::NotSupportedYet.
    virtual Result<void> writeCd(cd::CdWriteJob job, const WriteRequest &request, WriteObserver &observer)
    {
        (void)job, (void)request, (void)observer;
        return makeError(derr::NotSupportedYet, "This drive does not write CD tracks");
    }
    virtual Result<void> closeSession() = 0;
    // Blanks a rewritable medium; cancel may be null.
    virtual Result<void> erase(bool quick, const std::atomic<bool> *cancel) = 0;

    virtual Result<void> eject() = 0;
    virtual Result<void> closeTray() = 0;
    virtual Result<void> setTrayLocked(bool locked) = 0;

    // The medium's 2048-byte sectors for reading back; null without a medium.
    // The source reads only while a use of the device lasts.
    virtual std::shared_ptr<BlockSource> openMedium() const = 0;

private:
    friend class DriveUse;
    struct Uses {
        std::mutex mutex;
        int count = 0;
    };
    std::unique_ptr<Uses> m_uses = std::make_unique<Uses>();
};

} // namespace corvanth::engine
