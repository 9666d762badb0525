#pragma once
// One drive through libburn: a real drive (/dev/srN) or, for tests and for
// users who list one on purpose, a "stdio:" pseudo-drive (a regular file
// that libburn writes as if it were a medium). open() grabs the drive,
// close() lets it go; everything else needs it grabbed.
//
// What libburn cannot tell (region code, interfaces, serial number) stays
// empty. Closing a session on its own, erasing and the tray are not done
// through this class yet and answer derr::NotSupportedYet.

#include <memory>
#include <string>

#include "engine/devices/device.h"

namespace burn {
struct burn_drive;
struct burn_drive_info;
}

namespace corvanth::engine {

class LibburnDevice : public Device {
public:
    // address: "/dev/sr0" or "stdio:/path/to/file". info: what enumeration
    // learnt (letter, identity, capabilities).
    LibburnDevice(std::string address, DriveInfo info);
    ~LibburnDevice() override;

    const std::string &address() const { return m_address; }

    Result<void> open() override;
    void close() override;

    DriveInfo info() const override { return m_info; }
    Result<MediumState> medium() const override;
    std::vector<int> writeSpeeds() const override;

    Result<WritePlan> planWrite() const override;
    Result<void> write(SectorStream &stream, const WriteRequest &request, WriteObserver &observer) override;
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
    Result<void> needDrive() const;
    int mediumCode() const;

    std::string m_address;
    DriveInfo m_info;
    burn::burn_drive_info *m_driveInfos = nullptr;
    burn::burn_drive *m_drive = nullptr;
    std::shared_ptr<Handle> m_handle; // shared with the sector readers
};

} // namespace corvanth::engine
