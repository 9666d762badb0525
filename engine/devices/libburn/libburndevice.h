#pragma once
// One drive through libburn: a real drive (/dev/srN) or, for tests and for
// users who list one on purpose, a "stdio:" pseudo-drive (a regular file
// that libburn writes as if it were a medium). open() grabs the drive
// without pulling its tray in, close() lets it go; everything but info()
// and usable() needs it grabbed.
//
// A pseudo-drive shows its file as a rewritable CD that takes sessions one
// after the other (laid out as stdiosessions.h tells); libburn itself
// neither erases such a file nor keeps sessions in it, so this class does.
// It has no tray: eject and the tray lock succeed and change nothing.
//
// What libburn cannot tell (region code, interfaces) stays empty.

#include <memory>
#include <string>

#include "engine/cd/cdtextpacks.h"
#include "engine/devices/device.h"
#include "engine/devices/libburn/stdiosessions.h"

namespace burn {
struct burn_drive;
struct burn_drive_info;
struct burn_write_opts;
}

namespace corvanth::engine {

class LibburnDevice : public Device {
public:
    // address: "/dev/sr0" or "stdio:/path/to/file". info: what enumeration
    // learnt (letter, identity, capabilities).
    LibburnDevice(std::string address, DriveInfo info);
    ~LibburnDevice() override;

    const std::string &address() const { return m_address; }
    // The device node of a real drive, the file of a pseudo-drive.
    std::string path() const;
    bool isPseudoDrive() const;

    Result<void> open() override;
    void close() override;
    Result<void> usable() const override;
    // Whether libburn holds the drive now.
    bool grabbed() const { return m_drive != nullptr; }
    // Why the listing could not learn who a pseudo-drive is; its uses
    // would fail the same way.
    void setListingProblem(Result<void> problem) { m_listingProblem = std::move(problem); }

    DriveInfo info() const override { return m_info; }
    std::string systemDevice() const override { return isPseudoDrive() ? std::string() : m_address; }
    Result<MediumState> medium() const override;
    std::vector<int> writeSpeeds() const override;

    Result<WritePlan> planWrite() const override;
    Result<void> write(SectorStream &stream, const WriteRequest &request, WriteObserver &observer) override;
    Result<void> writeCd(cd::CdWriteJob job, const WriteRequest &request, WriteObserver &observer) override;
    Result<void> closeSession() override;
    Result<void> erase(bool quick, const std::atomic<bool> *cancel) override;

    Result<void> eject() override;
    Result<void> closeTray() override;
    Result<void> setTrayLocked(bool locked) override;

    std::shared_ptr<BlockSource> openMedium() const override;

    // The identity and capability flags of a grabbed drive's libburn info.
    static DriveInfo describe(const burn::burn_drive_info &info, char letter);

    struct Handle;

private:
    // Takes the drive; load closes the tray first.
    Result<void> grab(bool load);
    void release(bool eject);
    // After an eject the drive was let go: the disc put in since (the tray
    // closed by hand) is seen by taking the drive again, without pulling
    // the tray in.
    void retakeAfterEject() const;
    Result<void> needDrive() const;
    int mediumCode() const;
    Result<MediumState> pseudoMedium(int64_t freeSectors) const;
    // The CD-Text packs of the lead-in of a CD; none when it has none.
    std::vector<cd::CdTextPack> leadinText() const;
    stdiosessions::Layout pseudoLayout() const;
    std::string tablePath() const;
    Result<void> savePseudoLayout(const stdiosessions::Layout &layout);
    // After a session was written: the drive's state read again, or on a
    // pseudo-drive finishPseudoSession.
    Result<void> finishSession(int64_t start, int64_t sectors, bool finalize);
    // After a session was written to a pseudo-drive: it joins the session
    // table (closing the disc when finalized) and, when it holds an ISO 9660
    // volume, its head becomes the file's head.
    Result<void> finishPseudoSession(int64_t start, int64_t sectors, bool finalize);
    Result<void> erasePseudo();
    Result<void> waitWhileBusy(const char *what, const std::atomic<bool> *cancel);
    // Write options for this drive with the session flags the request asks.
    burn::burn_write_opts *newWriteOptions(const WriteRequest &request, int typeCode) const;

    std::string m_address;
    DriveInfo m_info;
    burn::burn_drive_info *m_driveInfos = nullptr;
    burn::burn_drive *m_drive = nullptr;
    std::shared_ptr<Handle> m_handle; // shared with the sector readers
    bool m_ejected = false;
    Result<void> m_listingProblem;
};

} // namespace corvanth::engine
