#pragma once
// Exclusive right to change one virtual drive, held across processes with
// flock() on the drive's "lock" file. The kernel drops the lock when the
// holder dies, so a killed burn never leaves the drive locked. Move-only;
// released by the destructor.

#include <string>

namespace corvanth::engine {

class DriveLock {
public:
    DriveLock() = default;
    ~DriveLock();
    DriveLock(DriveLock &&other) noexcept;
    DriveLock &operator=(DriveLock &&other) noexcept;
    DriveLock(const DriveLock &) = delete;
    DriveLock &operator=(const DriveLock &) = delete;

    // Takes the lock without waiting; an invalid lock when another holder has it
    // (or the file cannot be opened).
    static DriveLock tryAcquire(const std::string &lockFile);

    bool held() const { return m_fd >= 0; }
    void release();

private:
    explicit DriveLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace corvanth::engine
