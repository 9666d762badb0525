#pragma once
// Whether a device wrote a file past the page cache: the file system must
// accept direct I/O at all, and the pages of the written file are counted.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace corvanth::engine::test {

// Whether files in `dir` are written past the page cache: the file system
// accepts direct I/O and its pages are not the file itself (as tmpfs's are).
inline bool writesDirectly(const std::string &dir)
{
    struct statfs fs {};
    if (::statfs(dir.c_str(), &fs) != 0 || fs.f_type == TMPFS_MAGIC)
        return false;
    const std::string probe = dir + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_DIRECT, 0644);
    if (fd >= 0)
        ::close(fd);
    std::filesystem::remove(probe);
    return fd >= 0;
}

// Pages of the file in the page cache; -1 when it cannot be told.
inline long cachedPages(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        ::close(fd);
        return st.st_size == 0 ? 0 : -1;
    }
    const std::size_t size = std::size_t(st.st_size);
    void *map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    std::vector<unsigned char> resident((size + 4095) / 4096);
    long cached = -1;
    if (::mincore(map, size, resident.data()) == 0) {
        cached = 0;
        for (unsigned char r : resident)
            cached += r & 1;
    }
    ::munmap(map, size);
    return cached;
}

} // namespace corvanth::engine::test
