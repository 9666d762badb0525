#include "engine/base/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvanth::engine {

namespace {

bool fail(std::string *error, const std::string &temp, int fd)
{
    const int saved = errno;
    if (fd >= 0)
        ::close(fd);
    ::unlink(temp.c_str());
    if (error)
        *error = std::strerror(saved);
    return false;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

std::string atomicTempPrefix(const std::string &path) { return path + ".new."; }

bool processEnded(long pid)
{
    // A process of another user still answers (EPERM): only ESRCH is an end.
    return pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeEndedWritersFiles(const std::string &path)
{
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(atomicTempPrefix(path)).filename().string();
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folderOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        // "<name>.new.<pid>.<serial>"
        const std::string rest = name.substr(prefix.size());
        const auto dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || dot > 9
            || rest.find_first_not_of("0123456789") != dot)
            continue;
        if (processEnded(std::stol(rest.substr(0, dot))))
            fs::remove(entry.path(), ec);
    }
}

bool writeFileAtomically(const std::string &path, std::string_view bytes, std::string *error)
{
    // Neither another process nor another thread may share the temporary file.
    static std::atomic<unsigned> serial{0};
    const std::string temp = atomicTempPrefix(path) + std::to_string(::getpid()) + "." + std::to_string(serial++);
    ::unlink(temp.c_str()); // left by an earlier process with the same id
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(error, temp, -1);
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(error, temp, fd);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return fail(error, temp, fd);
    // close() reports what a file system defers to it (network folders).
    if (::close(fd) != 0)
        return fail(error, temp, -1);
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return fail(error, temp, -1);
    // The rename itself is on disk once the folder is synced; a failure here
    // leaves either the old or the new complete file, so it is not an error.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace corvanth::engine
