#pragma once
// The folder of virtual drives. Each drive is a sub-folder named by its
// letter ("E") holding:
//   drive.conf    description: vendor, product, capabilities, speeds, ...
//   tray.conf     open=0/1, locked=0/1
//   traylock      flock() held by the process that locked the tray; a
//                 "locked" whose holder has ended reads as unlocked
//   medium.conf   the medium's state (absent: empty tray)
//   medium.data   the medium's sectors, 2048 bytes each at LBA * 2048 (sparse)
//   faults.conf   injected faults (optional)
//   burn.pending  present only while a write runs (see VirtualRecorder)
//   lock          flock() target serialising writers across processes
//
// The folder is $CORVANTH_VRECORDER_DIR, else "Corvanth/Corvanth/vrecorder"
// in the settings folder ($XDG_CONFIG_HOME, else ~/.config).

#include <optional>
#include <string>
#include <vector>

#include "engine/devices/driveinfo.h"
#include "engine/devices/mediumstate.h"
#include "engine/base/result.h"

namespace corvanth::engine {

class VirtualDriveStore {
public:
    explicit VirtualDriveStore(std::string root = defaultRoot());

    static std::string defaultRoot();
    // The description a new drive gets unless told otherwise.
    static DriveInfo defaultDriveInfo(char letter);

    const std::string &root() const { return m_root; }
    std::string driveDir(char letter) const;

    // Letters of the drives present, in order.
    std::vector<char> letters() const;
    // First use: when the folder does not exist yet, creates it with one
    // writing drive "E" holding a blank DVD-R. An existing folder (even an
    // empty one) is left as it is, so "no drives" can be set up on purpose.
    Result<void> ensureInitialized();
    // The same when asked for by the user (vrecorder init): an existing but
    // empty folder gets the default drive too.
    Result<void> initialize();

    Result<void> createDrive(const DriveInfo &info);
    Result<void> removeDrive(char letter);
    Result<DriveInfo> loadInfo(char letter) const;
    Result<void> saveInfo(const DriveInfo &info);

    static std::optional<char> parseLetter(const std::string &text);

private:
    std::string m_root;
};

} // namespace corvanth::engine
