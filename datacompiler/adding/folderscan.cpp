#include "datacompiler/adding/folderscan.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A few readers keep the file system busy; more only compete with the adder
// and the rest of the machine.
constexpr unsigned MaxThreads = 3;
// Listings read but not taken yet: a folder of many thousand sub-folders
// must not be held in memory all at once.
constexpr std::size_t MaxReady = 512;

} // namespace

FolderScan::FolderScan(unsigned threads)
{
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, MaxThreads);
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { run(); });
}

FolderScan::~FolderScan()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

FolderListing FolderScan::read(const std::string &path)
{
    FolderListing listing;
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return listing;
    listing.opened = true;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const char *raw = entry->d_name;
        if ((raw[0] == '.' && raw[1] == '\0') || (raw[0] == '.' && raw[1] == '.' && raw[2] == '\0'))
            continue;
        FolderEntry e;
        e.name = raw;
        struct stat st;
        // Links are followed.
        if (::fstatat(fd, raw, &st, 0) == 0) {
            e.statOk = true;
            e.folder = S_ISDIR(st.st_mode);
            e.file = S_ISREG(st.st_mode);
            e.size = st.st_size;
            e.modified = st.st_mtim.tv_sec;
            e.device = std::uint64_t(st.st_dev);
            e.inode = std::uint64_t(st.st_ino);
        }
        listing.entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return listing;
}

void FolderScan::expect(const std::vector<std::string> &paths)
{
    if (m_threads.empty() || paths.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // In front of what was expected before, the first of them first: the
        // adder goes depth first.
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
            if (m_items.try_emplace(*it).second)
                m_queue.push_front(*it);
        }
    }
    m_work.notify_all();
}

FolderListing FolderScan::take(const std::string &path)
{
    std::unique_lock lock(m_mutex);
    auto it = m_items.find(path);
    if (it == m_items.end()) {
        lock.unlock();
        return read(path);
    }
    if (it->second.state == State::Queued) {
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), path));
        m_items.erase(it);
        lock.unlock();
        return read(path);
    }
    m_done.wait(lock, [&] { return it->second.state == State::Ready; });
    FolderListing listing = std::move(it->second.listing);
    m_items.erase(it);
    // Waking a reader costs a system call: only one held back by the
    // limit needs it.
    const bool wasFull = m_ready-- == MaxReady;
    lock.unlock();
    if (wasFull)
        m_work.notify_one();
    return listing;
}

void FolderScan::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || (!m_queue.empty() && m_ready < MaxReady); });
        if (m_stop)
            return;
        const std::string path = std::move(m_queue.front());
        m_queue.pop_front();
        auto it = m_items.find(path);
        it->second.state = State::Reading;
        lock.unlock();
        FolderListing listing = read(path);
        lock.lock();
        // The map's nodes stay where they are while others come and go.
        it->second.listing = std::move(listing);
        it->second.state = State::Ready;
        ++m_ready;
        m_done.notify_all();
    }
}
