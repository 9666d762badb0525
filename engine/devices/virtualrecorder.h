#pragma once
// A file-backed drive (see VirtualDriveStore for its files). Its state lives
// entirely in the drive folder, so one process can burn while another reads
// what was written.
//
// A write keeps the medium in a defined state at every moment:
//   1. under the drive lock, "burn.pending" records where the session starts
//      and how long it will be;
//   2. the sectors go into medium.data (a reader still sees the old
//      medium.conf, which does not list them);
//   3. the new medium.conf is renamed into place, then burn.pending removed.
// A failed or aborted write that put any sector on the medium records the
// session as damaged (status Other, no free space, never read as a file
// system). A process killed in step 2 leaves burn.pending behind; whoever
// next takes the lock (or reads the medium while nobody holds it) turns it
// into the same damaged session. Nothing half-written is ever reported as a
// good session.

#include <string>

#include "engine/devices/device.h"
#include "engine/devices/drivelock.h"
#include "engine/devices/faultplan.h"

#include <memory>
#include <mutex>
#include <optional>
#include "engine/base/keyvaluefile.h"

namespace corvanth::engine {

class VirtualRecorder : public Device {
public:
    explicit VirtualRecorder(std::string driveDir);

    const std::string &dir() const { return m_dir; }

    // The drive folder must hold a readable drive.conf. While a use lasts
    // the drive is held as a real drive is held by the system: no other
    // process can take it ("hold", flock), so a second program's use gets
    // the busy reason. Reading the files needs no hold.
    Result<void> open() override;
    void close() override;
    DriveInfo info() const override;
    Result<MediumState> medium() const override;
    std::vector<int> writeSpeeds() const override;
    // Injected faults (faults.conf): prepare_fail_code, refuse_add_source.
    Result<void> acceptJob() const override;
    Result<void> acceptSource(const std::string &sourcePath) const override;
    // The drive's injected faults as faults.conf says now (read again only
    // when the file changed).
    FaultPlan faults() const;

    Result<WritePlan> planWrite() const override;
    Result<void> write(SectorStream &stream, const WriteRequest &request, WriteObserver &observer) override;
    // CD sessions keep whole 2352-byte sectors in medium.raw (LBA x 2352) and
    // the user data of their data sectors in medium.data, so file-system
    // readers see a mixed disc's data track as on any other disc.
    Result<void> writeCd(cd::CdWriteJob job, const WriteRequest &request, WriteObserver &observer) override;
    Result<void> closeSession() override;
    Result<void> erase(bool quick, const std::atomic<bool> *cancel) override;

    Result<void> eject() override;
    Result<void> closeTray() override;
    Result<void> setTrayLocked(bool locked) override;

    std::shared_ptr<BlockSource> openMedium() const override;

    // Test and tool side: put a medium in (closing the tray), take it out,
    // change the injected faults. dataFile, when given, becomes the medium's
    // sector data (an image written elsewhere, for a pre-recorded disc).
    Result<void> insertMedium(const MediumState &medium, const std::string &dataFile = {});
    Result<void> removeMedium();
    Result<void> setFaults(const FaultPlan &faults);
    // Makes the disc in the drive a pressed one of typeCode, keeping what is
    // written (a CD-ROM made by writing a cue sheet to a CD-R).
    Result<void> pressMedium(int typeCode);

    // Removes the temporary files that writers of the drive's state files
    // left when they were killed before their rename; only those of
    // processes that have ended, so it needs no lock.
    void removeEndedWritersFiles() const;

    bool trayOpen() const;
    bool trayLocked() const;
    // The medium as recorded, whatever the tray state (for inspection).
    Result<MediumState> storedMedium() const;

    std::string dataPath() const { return m_dir + "/medium.data"; }
    std::string rawPath() const { return m_dir + "/medium.raw"; }

private:
    Result<DriveLock> lock() const;
    // The write protocol for both kinds of session; cdSession null for a data
    // session of 2048-byte sectors. Takes the lock.
    Result<void> writeSession(SectorStream &stream, const WriteRequest &request, WriteObserver &observer,
                              const cd::Disc *cdSession, cd::WriteMethod method);
    // Turns a burn.pending left by a killed or failed writer into a damaged
    // session (or finishes its erase) and gives the medium as the note
    // leaves it; nothing when there is no note or the state cannot be read.
    // When the new state cannot be saved (the drive's disk is full) it is
    // still the answer, and the note stays for whoever comes next.
    // Needs the lock.
    std::optional<MediumState> recoverInterruptedWrite() const;
    // Removes the temporary state files a killed writer left. Needs the lock.
    void removeStrayStateFiles() const;
    // Places burn.pending (with the identity of the medium.conf it was
    // written against) before a write or an erase. Needs the lock.
    Result<void> placeNote(KeyValueFile note, const std::string &what) const;
    Result<void> eraseData() const;
    Result<void> saveMedium(const MediumState &medium) const;
    Result<void> saveTray(bool open, bool locked) const;
    Result<MediumState> loadMediumFile() const;

    std::string m_dir;
    DriveLock m_hold;
    // faults.conf as last read, and which file that was (inode, size, time):
    // a job asks for every source it adds.
    struct FaultCache {
        std::mutex mutex;
        bool valid = false;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t mtimeNs = 0;
        FaultPlan plan;
    };
    std::unique_ptr<FaultCache> m_faultCache = std::make_unique<FaultCache>();
};

} // namespace corvanth::engine
