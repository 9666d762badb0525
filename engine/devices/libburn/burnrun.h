#pragma once
// One burn_disc_write() followed to its end, for data sessions and CD
// sessions alike: the drive's sector count becomes the observer's progress,
// its buffer's fill the observer's drive buffer, closing the track or the
// session its finalizing(), and a cancel asked for through the observer
// burn_drive_cancel(). Runs on the calling (writing) thread.

#include <libburn/libburn.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/result.h"
#include "engine/devices/device.h"

namespace corvanth::engine::burnrun {

struct Job {
    burn::burn_drive *drive = nullptr;
    burn::burn_write_opts *opts = nullptr;
    burn::burn_disc *disc = nullptr;
    std::uint64_t totalBytes = 0;
    std::uint32_t sectorBytes = 2048;
    // Called once when the user cancels, before libburn is told: wakes a
    // source libburn's writer may be waiting in.
    std::function<void()> onCancel;
    // Why the write failed when the drive did not write well; libburn's
    // last message is used when this gives nothing.
    std::function<std::string()> sourceFault;
};

// The drive buffer's fill in percent from libburn's progress; -1 when the
// drive tells no capacity.
int bufferFill(const burn::burn_progress &p);

// derr::Aborted after a cancel, derr::WriteFailed when the drive did not
// write well; finalizing() comes at most once.
Result<void> run(const Job &job, WriteObserver &observer);

} // namespace corvanth::engine::burnrun
