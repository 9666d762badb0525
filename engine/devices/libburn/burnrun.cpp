#include "engine/devices/libburn/burnrun.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/devices/libburn/libburnlibrary.h"

namespace corvanth::engine::burnrun {

using namespace burn;

int bufferFill(const burn_progress &p)
{
    if (p.buffer_capacity == 0 || p.buffer_available > p.buffer_capacity)
        return -1;
    const std::uint64_t used = std::uint64_t(p.buffer_capacity - p.buffer_available);
    return int(used * 100 / p.buffer_capacity);
}

Result<void> run(const Job &job, WriteObserver &observer)
{
    burnlib::lastMessage();
    observer.progress(0, job.totalBytes);
    std::string refusal;
    for (int attempt = 0;; ++attempt) {
        burn_disc_write(job.opts, job.disc);
        if (burn_drive_get_status(job.drive, nullptr) != BURN_DRIVE_IDLE || burn_drive_wrote_well(job.drive))
            break;
        // libburn calls the drive idle a moment before the writer thread of
        // the write before has gone (a canceled one, say), and refuses a new
        // write meanwhile: try again shortly rather than fail the job.
        refusal = burnlib::lastMessage();
        if (refusal.find("still going on") == std::string::npos || attempt == 100)
            return makeError(derr::WriteFailed, "The drive failed while writing: " + refusal);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while (burn_drive_get_status(job.drive, nullptr) == BURN_DRIVE_SPAWNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    bool canceled = false;
    bool finalizing = false;
    std::uint64_t done = 0;
    burn_progress p {};
    for (burn_drive_status s; (s = burn_drive_get_status(job.drive, &p)) != BURN_DRIVE_IDLE;) {
        if (!canceled && observer.canceled()) {
            canceled = true;
            if (job.onCancel)
                job.onCancel();
            burn_drive_cancel(job.drive);
        }
        if (s == BURN_DRIVE_CLOSING_TRACK || s == BURN_DRIVE_CLOSING_SESSION) {
            // A CD written track at once closes each track in turn: only
            // the end of the last one is the session's finalizing.
            const bool last = s == BURN_DRIVE_CLOSING_SESSION || p.track + 1 >= p.tracks;
            if (!finalizing && last && !canceled) {
                finalizing = true;
                observer.progress(job.totalBytes, job.totalBytes);
                observer.finalizing();
            }
        } else if (s == BURN_DRIVE_WRITING && p.sectors > 0 && !finalizing) {
            // The sector count may restart with each track; progress never
            // goes back.
            done = std::max(done, std::min<std::uint64_t>(std::uint64_t(std::max(p.sector, 0)) * job.sectorBytes,
                                                          job.totalBytes));
            if (const int fill = bufferFill(p); fill >= 0)
                observer.driveBuffer(fill);
            observer.progress(done, job.totalBytes);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (canceled || observer.canceled())
        return makeError(derr::Aborted, "The write was aborted.");
    if (!burn_drive_wrote_well(job.drive)) {
        std::string why = job.sourceFault ? job.sourceFault() : std::string();
        if (why.empty())
            why = burnlib::lastMessage();
        return makeError(derr::WriteFailed, "The drive failed while writing" + (why.empty() ? std::string(".") : ": " + why));
    }
    if (!finalizing) {
        observer.progress(job.totalBytes, job.totalBytes);
        observer.finalizing();
    }
    return {};
}

} // namespace corvanth::engine::burnrun
