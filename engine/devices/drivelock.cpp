/*
 * Wraps a file descriptor that holds an exclusive flock. tryAcquire opens or creates the file and
 * locks it without blocking. A move hands the descriptor over and leaves -1 behind, and release
 * unlocks and closes it.
 */
#include "engine/devices/drivelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvanth::engine {

DriveLock::~DriveLock()
{
    release();
}

DriveLock::DriveLock(DriveLock &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

DriveLock &DriveLock::operator=(DriveLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

DriveLock DriveLock::tryAcquire(const std::string &lockFile)
{
    // O_CLOEXEC: a child started while a burn runs must not inherit the lock.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return DriveLock();
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; the descriptor is
    // closed so nothing leaks.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return DriveLock();
    }
    return DriveLock(fd);
}

void DriveLock::release()
{
    // m_fd of -1 marks no lock, so release and the destructor are harmless on an empty or
    // moved-from object.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace corvanth::engine
