#pragma once
// The read-back view of a disc in a drive: the file tree of its last
// session as a desktop would show it (UDF, else Joliet, else ISO 9660), and
// the bytes of its files, read through the medium's sectors. Paths may carry
// the drive letter and use either slash: "X:\Photos\a.jpg", "/Photos/a.jpg".
// Names match exactly, else without regard to ASCII case.
//
// A view is a snapshot: after the disc changes (burn, erase, eject) open a
// new one. Its tree never changes, so its const calls may run on several
// threads at once; each stream it hands out is used by one thread at a time
// and stays valid on its own.

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/device.h"
#include "engine/devices/driveuse.h"
#include "engine/base/result.h"
#include "engine/fs/common/fsnode.h"
#include "engine/stream/contentstream.h"

namespace corvanth::engine {

class SessionReader;

class DiscView {
public:
    ~DiscView();

    // The view of the drive with this letter, which stays taken (a real
    // drive grabbed) for as long as the view lives.
    static Result<std::unique_ptr<DiscView>> open(char letter);
    static Result<std::unique_ptr<DiscView>> open(const Device &device);

    char letter() const { return m_letter; }
    std::string volumeLabel() const { return m_label; }
    const FsNode &root() const { return m_root; }

    // The entry at path ("\" or "" is the root); errc::NotFound when absent.
    Result<const FsNode *> find(const std::string &path) const;
    // The entries of a folder, in recorded order.
    Result<std::vector<const FsNode *>> list(const std::string &path) const;
    // The bytes of a file. Reading fails on unreadable sectors.
    Result<std::unique_ptr<ContentStream>> openFile(const std::string &path) const;
    // The bytes of a file of this view's tree (from list()), without the
    // search by path.
    Result<std::unique_ptr<ContentStream>> openFile(const FsNode &file) const;

private:
    DiscView() = default;

    char m_letter = '?';
    std::string m_label;
    FsNode m_root;
    std::unique_ptr<SessionReader> m_reader;
    DriveUse m_use;
};

} // namespace corvanth::engine
