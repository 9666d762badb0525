#include "engine/devices/imagewriterdevice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/sectorcopier.h"

namespace corvanth::engine {

namespace {

// The file an image named `path` ends up in. A symbolic link is followed to
// the file it names (or would name), so the image is written beside that
// file and replaces it, and the link stays a link; renaming over the link
// itself would turn it into a plain file.
std::string finalTarget(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = path;
    // Followed by hand: a link to a file that does not exist yet names it
    // all the same. A chain longer than the system would follow is a loop.
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p.lexically_normal().string();
        const fs::path next = fs::read_symlink(p, ec);
        if (ec)
            return path;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return path;
}

} // namespace

DriveInfo ImageWriterDevice::info() const
{
    DriveInfo d;
    d.letter = '*';
    d.vendor = "Corvanth";
    d.product = "Image Writer";
    d.revision = "1.00";
    d.connectionInterface = "File";
    d.physicalInterface = "File";
    d.writer = true;
    return d;
}

Result<MediumState> ImageWriterDevice::medium() const
{
    return makeError(derr::NoMedium, "The image writer holds no disc");
}

Result<void> ImageWriterDevice::readyToWrite() const
{
    if (m_path.empty())
        return makeError(derr::ImagePathNotSet, "No image file name was given");
    return {};
}

Result<WritePlan> ImageWriterDevice::planWrite() const
{
    return WritePlan{0, -1, 0};
}

Result<void> ImageWriterDevice::write(SectorStream &stream, const WriteRequest &, WriteObserver &observer)
{
    if (m_path.empty()) {
        stream.cancel();
        return makeError(derr::ImagePathNotSet, "No image file name was given");
    }
    const std::string target = finalTarget(m_path);
    const std::string part = target + ".part";
    // Written past the page cache where the file system allows it: an image
    // is not read again soon, the copy must reach the disk before it takes
    // its name anyway, and filling the cache first cost more than the writing
    // (and pushed the sources still to be read out of it).
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_DIRECT, 0644);
    if (fd < 0 && errno == EINVAL)
        fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        stream.cancel();
        return makeError(derr::WriteFailed, "Cannot create " + part + ": " + std::strerror(errno));
    }
    CopyOptions options;
    options.fd = fd;
    CopyOutcome outcome = copySectors(stream, options, observer);
    if (outcome.result.ok())
        observer.finalizing();
    ::close(fd);
    if (!outcome.result.ok()) {
        std::remove(part.c_str());
        return outcome.result;
    }
    if (std::rename(part.c_str(), target.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(part.c_str());
        return makeError(derr::WriteFailed, "Cannot create " + target + ": " + why);
    }
    return {};
}

Result<void> ImageWriterDevice::closeSession()
{
    return makeError(derr::NothingToClose, "An image file has no session to close");
}

Result<void> ImageWriterDevice::erase(bool, const std::atomic<bool> *)
{
    return makeError(derr::MediumNotErasable, "An image file cannot be erased");
}

} // namespace corvanth::engine
