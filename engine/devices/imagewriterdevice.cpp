#include "engine/devices/imagewriterdevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <atomic>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/atomicfile.h"
#include "engine/base/directwriter.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/sectorcopier.h"
#include "engine/devices/writehooks.h"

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

// Notes of parts being written: "<folder>/imagepart.<pid>.<serial>",
// holding the part's path.
constexpr const char *kNotePrefix = "imagepart.";
// Four of the copier's direct writes.
constexpr std::uint64_t kFileCacheBytes = std::uint64_t(16) << 20;
constexpr const char *kPartSuffix = ".part";

bool samePlace(int fd, const std::string &path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// Opens and locks the part, emptied; -1 with errno set, EWOULDBLOCK when
// another process is writing it.
int openPart(const std::string &part)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Written past the page cache where the file system allows it: an
        // image is not read again soon, the copy must reach the disk before
        // it takes its name anyway, and filling the cache first cost more
        // than the writing (and pushed the sources still to be read out of it).
        const int fd = openForDirectWrite(part.c_str(), O_NOFOLLOW);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return -1;
        }
        // A cleaner may have removed the file between the open and the lock.
        if (!samePlace(fd, part)) {
            ::close(fd);
            continue;
        }
        if (::ftruncate(fd, 0) != 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return -1;
        }
        return fd;
    }
    errno = EAGAIN;
    return -1;
}

// The note of one write, removed when the write ends whichever way.
class PartNote {
public:
    PartNote(const std::string &folder, const std::string &part)
    {
        if (folder.empty())
            return;
        static std::atomic<unsigned> serial{0};
        m_path = folder + "/" + kNotePrefix + std::to_string(::getpid()) + "." + std::to_string(serial++);
        if (!writeFileAtomically(m_path, part))
            m_path.clear();
    }
    ~PartNote()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    PartNote(const PartNote &) = delete;
    PartNote &operator=(const PartNote &) = delete;

private:
    std::string m_path;
};

void removeAbandonedPart(const std::string &part)
{
    const std::size_t suffix = std::strlen(kPartSuffix);
    if (part.size() <= suffix || part.compare(part.size() - suffix, suffix, kPartSuffix) != 0)
        return;
    const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st {};
    // Held by a writer now: a newer write of the same image.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && samePlace(fd, part))
        ::unlink(part.c_str());
    ::close(fd);
}

} // namespace

void ImageWriterDevice::removeEndedWritersParts(const std::string &folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kNotePrefix, 0) != 0)
            continue;
        const std::string rest = name.substr(std::strlen(kNotePrefix));
        const auto dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || dot > 9 || rest.find_first_not_of("0123456789") != dot)
            continue;
        if (!processEnded(std::stol(rest.substr(0, dot))) || !entry.is_regular_file(ec))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string part(4096, '\0');
        in.read(part.data(), std::streamsize(part.size()));
        part.resize(std::size_t(in.gcount()));
        removeAbandonedPart(part);
        fs::remove(entry.path(), ec);
    }
}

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

std::uint64_t ImageWriterDevice::cacheBytes(std::uint64_t configured) const
{
    return std::min<std::uint64_t>(configured, kFileCacheBytes);
}

Result<void> ImageWriterDevice::write(SectorStream &stream, const WriteRequest &, WriteObserver &observer)
{
    if (m_path.empty()) {
        stream.cancel();
        return makeError(derr::ImagePathNotSet, "No image file name was given");
    }
    const std::string target = finalTarget(m_path);
    const std::string part = target + kPartSuffix;
    const int fd = openPart(part);
    if (fd < 0) {
        stream.cancel();
        if (errno == EWOULDBLOCK)
            return makeError(derr::WriteFailed, "Another program is writing " + target);
        return makeError(derr::WriteFailed, "Cannot create " + part + ": " + std::strerror(errno));
    }
    const PartNote note(m_noteFolder, part);
    CopyOptions options;
    options.fd = fd;
    CopyOutcome outcome = copySectors(stream, options, observer);
    if (outcome.result.ok())
        observer.finalizing();
    // The lock is held until the part has its name or is gone: another
    // writer of the same image waits for neither.
    Result<void> result = outcome.result;
    if (result.ok()) {
        runWhileClosing();
        // A stop that came while the last sectors went out keeps the old
        // file: the caller was told the write was stopped, and a stop seen
        // only after the rename below is too late to undo it, so the write
        // then says it succeeded, which is what the target holds.
        if (observer.canceled())
            result = makeError(derr::Aborted, "Aborted by user");
    }
    if (!result.ok()) {
        std::remove(part.c_str());
    } else if (std::rename(part.c_str(), target.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(part.c_str());
        result = makeError(derr::WriteFailed, "Cannot create " + target + ": " + why);
    }
    ::close(fd);
    return result;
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
