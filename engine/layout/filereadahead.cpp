#include "engine/layout/filereadahead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/workerthreads.h"
#include "engine/project/projectnode.h"

namespace corvanth::engine {

namespace {

// O_NOATIME is refused for files of other owners; once it is, stop asking.
std::atomic<bool> g_noAtime{true};

int openForReading(const std::string &path)
{
    if (g_noAtime.load(std::memory_order_relaxed)) {
        // Reading a hundred thousand files for an image should not leave a
        // hundred thousand inodes to write back.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
        if (fd >= 0 || errno != EPERM)
            return fd;
        g_noAtime.store(false, std::memory_order_relaxed);
    }
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

} // namespace

// Files a reader claims at once: one lock for several files.
constexpr std::size_t kClaimFiles = 16;
constexpr std::size_t kClaimBytes = 256 * 1024;

FileReadAhead::FileReadAhead(const std::vector<const ProjectNode *> &order, Limits limits)
    : m_limits(limits), m_window(std::max<std::size_t>(limits.files, 1))
{
    for (const ProjectNode *f : order)
        if (covers(*f, m_limits))
            m_files.push_back(f);
    if (m_files.empty())
        return;
    m_ring = std::make_unique_for_overwrite<std::uint8_t[]>(m_limits.ringBytes);
    m_slots = std::make_unique<Slot[]>(m_window);
    const std::size_t threads = std::min<std::size_t>(std::max(m_limits.threads, 1u), m_files.size());
    // Without any reader the writer reads every file itself.
    if (startWorkers(m_threads, threads, [this] { readerLoop(); }) == 0)
        m_files.clear();
}

FileReadAhead::~FileReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_readerWake.notify_all();
    for (auto &t : m_threads)
        t.join();
}

bool FileReadAhead::covers(const ProjectNode &file, const Limits &limits)
{
    // A quarter of the ring at most, so that readers never wait long for room.
    // A new file without a content factory is a host file.
    return !file.isDir() && !file.isImported() && !file.content() && file.size > 0 &&
           file.size <= limits.ringBytes / 4;
}

bool FileReadAhead::place(std::size_t bytes, std::uint64_t &at) const
{
    const std::uint64_t ring = m_limits.ringBytes;
    at = m_claimEnd;
    // A file never wraps round the end of the ring: it starts the next lap.
    if (at % ring + bytes > ring)
        at += ring - at % ring;
    return at + bytes - m_freed.load() <= ring;
}

bool FileReadAhead::roomFor(std::size_t index) const
{
    std::uint64_t at = 0;
    return index < m_taken.load() + m_window && place(std::size_t(m_files[index]->size), at);
}

std::size_t FileReadAhead::claim(std::size_t &first)
{
    first = m_claimed;
    std::size_t bytes = 0;
    while (m_claimed < m_files.size() && m_claimed - first < kClaimFiles && bytes < kClaimBytes &&
           roomFor(m_claimed)) {
        Slot &slot = m_slots[m_claimed % m_window];
        const std::size_t size = std::size_t(m_files[m_claimed]->size);
        place(size, slot.at);
        m_claimEnd = slot.at + size;
        bytes += size;
        ++m_claimed;
    }
    return m_claimed - first;
}

void FileReadAhead::readerLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::size_t first = 0;
        std::size_t count = 0;
        while (!m_stop && m_claimed < m_files.size() && (count = claim(first)) == 0) {
            // The writer looks at the flag after it frees room, so set it
            // before looking for room a last time.
            m_readersWaiting.store(true);
            if ((count = claim(first)) != 0)
                break;
            m_readerWake.wait(lock);
        }
        if (count == 0)
            return;
        lock.unlock();
        for (std::size_t i = first; i < first + count; ++i)
            read(i);
        lock.lock();
    }
}

void FileReadAhead::read(std::size_t index)
{
    const ProjectNode &file = *m_files[index];
    Slot &slot = m_slots[index % m_window];
    std::uint8_t *dst = m_ring.get() + slot.at % m_limits.ringBytes;
    const std::string path = file.sourcePath();
    slot.error = {};
    const int fd = openForReading(path);
    if (fd < 0) {
        slot.error = {errc::ReadFailed, "cannot open " + path + ": " + std::strerror(errno)};
    } else {
        std::size_t have = 0;
        const std::size_t size = std::size_t(file.size);
        while (have < size) {
            const ssize_t n = ::read(fd, dst + have, size - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                slot.error = {errc::ReadFailed, "cannot read " + path + ": " + std::strerror(errno)};
                break;
            }
            if (n == 0) {
                slot.error = {errc::ReadFailed, "file became shorter while it was written: " + path};
                break;
            }
            have += std::size_t(n);
        }
        ::close(fd);
    }
    slot.ready.store(index + 1);
    // Pairs with the writer, which raises its flag before it looks at `ready`.
    if (m_writerWaiting.load()) {
        std::lock_guard lock(m_mutex);
        m_writerWake.notify_one();
    }
}

void FileReadAhead::wakeReaders()
{
    std::lock_guard lock(m_mutex);
    if (!m_readersWaiting.load() || m_claimed >= m_files.size() || !roomFor(m_claimed))
        return;
    // Room goes back to the readers in large steps, so that they are not
    // woken for every file; all of it when the writer has caught up.
    const std::size_t taken = m_taken.load();
    const bool idle = m_claimed == taken;
    const bool plenty = m_claimEnd - m_freed.load() <= m_limits.ringBytes * 3 / 4 &&
                        m_claimed - taken <= m_window * 3 / 4;
    if (idle || plenty) {
        m_readersWaiting.store(false);
        m_readerWake.notify_all();
    }
}

Result<std::span<const std::uint8_t>> FileReadAhead::take(const ProjectNode &file)
{
    const std::size_t index = m_taken.load();
    if (index >= m_files.size() || m_files[index] != &file)
        return std::span<const std::uint8_t>();
    // The file taken before is written by now.
    m_freed.store(m_takenEnd);
    if (m_readersWaiting.load())
        wakeReaders();
    Slot &slot = m_slots[index % m_window];
    if (slot.ready.load() != index + 1) {
        std::unique_lock lock(m_mutex);
        m_writerWaiting.store(true);
        m_writerWake.wait(lock, [&] { return slot.ready.load() == index + 1; });
        m_writerWaiting.store(false);
    }
    // The slot is read before it is handed back: once m_taken moves on, a
    // reader may claim it for a later file and change its place and error.
    const std::uint64_t at = slot.at;
    Result<std::span<const std::uint8_t>> result =
        slot.error.code != 0 ? Result<std::span<const std::uint8_t>>(slot.error)
                             : std::span<const std::uint8_t>(m_ring.get() + at % m_limits.ringBytes, std::size_t(file.size));
    m_takenEnd = at + file.size;
    m_taken.store(index + 1);
    return result;
}

} // namespace corvanth::engine
