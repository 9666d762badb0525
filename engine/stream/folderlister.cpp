#include "engine/stream/folderlister.h"

#include <dirent.h>
#include <fcntl.h>

#include "engine/base/workerthreads.h"

namespace corvanth::engine {

namespace {

// Listings made ahead of the walk and not taken yet; beyond this the
// threads wait, so that a slow walk does not hold the whole tree twice.
constexpr std::size_t kMaxReady = 256;

} // namespace

struct FolderLister::Request {
    enum class State { Queued, Listing, Ready };
    std::string path;
    State state = State::Queued;
    HostListing listing;
};

FolderLister::FolderLister(unsigned threads)
{
    // Without any lister take() lists every folder itself.
    startWorkers(m_threads, threads, [this] { run(); });
}

FolderLister::~FolderLister()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (auto &t : m_threads)
        t.join();
}

HostListing FolderLister::list(const std::string &path)
{
    HostListing out;
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return out;
    out.listed = true;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        HostEntry e;
        // Links are followed, as the programs follow them; one that leads
        // nowhere (or round in a circle of links) is left out.
        if (::fstatat(fd, name, &e.info, 0) != 0)
            continue;
        e.name = name;
        out.entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return out;
}

std::vector<FolderLister::Ticket> FolderLister::ask(std::vector<std::string> paths)
{
    std::vector<Ticket> tickets;
    tickets.reserve(paths.size());
    for (auto &p : paths) {
        tickets.push_back(std::make_shared<Request>());
        tickets.back()->path = std::move(p);
    }
    if (m_threads.empty() || tickets.empty())
        return tickets;
    {
        std::lock_guard lock(m_mutex);
        m_queue.insert(m_queue.begin(), tickets.begin(), tickets.end());
    }
    m_work.notify_all();
    return tickets;
}

HostListing FolderLister::take(const Ticket &ticket)
{
    std::unique_lock lock(m_mutex);
    if (ticket->state == Request::State::Queued) {
        // No thread has come to it yet: list it here rather than wait. The
        // threads skip a request that is no longer queued.
        ticket->state = Request::State::Listing;
        lock.unlock();
        return list(ticket->path);
    }
    m_done.wait(lock, [&] { return ticket->state == Request::State::Ready; });
    --m_ready;
    const bool wake = m_ready + 1 == kMaxReady;
    lock.unlock();
    if (wake)
        m_work.notify_all();
    return std::move(ticket->listing);
}

void FolderLister::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stop || (!m_queue.empty() && m_ready < kMaxReady); });
        if (m_stop)
            return;
        Ticket t = std::move(m_queue.front());
        m_queue.pop_front();
        if (t->state != Request::State::Queued)
            continue;
        t->state = Request::State::Listing;
        lock.unlock();
        HostListing listing = list(t->path);
        lock.lock();
        t->listing = std::move(listing);
        t->state = Request::State::Ready;
        ++m_ready;
        m_done.notify_all();
    }
}

} // namespace corvanth::engine
