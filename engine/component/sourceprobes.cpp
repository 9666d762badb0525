#include "engine/component/sourceprobes.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/base/workerthreads.h"
#include "engine/stream/filecontentstream.h"

namespace corvanth::engine {

namespace {

enum SlotState : int { Free = 0, Claimed = 1, Done = 2 };

// A few threads are enough to keep the file system busy; more only compete
// with the walk and the rest of the machine.
constexpr unsigned MaxThreads = 3;

} // namespace

struct SourceProbes::Slot {
    std::atomic<int> state{Free};
    std::string path;
    std::optional<Facts> facts;
};

SourceProbes::Facts SourceProbes::probe(const std::string &path)
{
    struct stat st {};
    auto size = FileContentStream::probe(path, &st);
    Facts facts{std::move(size)};
    if (facts.size) {
        facts.modified = st.st_mtim.tv_sec;
        facts.accessed = st.st_atim.tv_sec;
    }
    return facts;
}

SourceProbes::SourceProbes(NextPath next, unsigned threads)
    : m_next(std::move(next)), m_slots(std::make_unique<Slot[]>(Window))
{
    if (threads == 0)
        threads = static_cast<unsigned>(std::clamp<std::size_t>(usableCores() / 2, 1, MaxThreads));
    // The walk probes what no thread got to.
    startWorkers(m_threads, threads, [this] { run(); });
}

SourceProbes::~SourceProbes()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void SourceProbes::run()
{
    for (;;) {
        Slot *slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_drawn >= m_taken + Window) {
                // Woken once a quarter of the window is free, not for every
                // path the walk takes: a million wake-ups cost seconds.
                ++m_sleeping;
                m_room.wait(lock, [this] { return m_stop || m_ended || m_drawn + Window / 4 <= m_taken + Window; });
                --m_sleeping;
            }
            if (m_stop || m_ended)
                return;
            slot = &m_slots[m_drawn % Window];
            if (!m_next(slot->path)) {
                m_ended = true;
                m_room.notify_all();
                return;
            }
            slot->state.store(Claimed, std::memory_order_relaxed);
            ++m_drawn;
        }
        slot->facts = probe(slot->path);
        slot->state.store(Done, std::memory_order_release);
        slot->state.notify_all();
    }
}

std::optional<SourceProbes::Facts> SourceProbes::take(const std::string &path)
{
    Slot *slot = nullptr;
    bool expected = false;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_taken == m_drawn) {
            // No thread got this far: the walk draws the path itself and
            // probes it (outside the lock) rather than wait.
            std::string next;
            if (m_ended || !m_next(next)) {
                m_ended = true;
                return std::nullopt;
            }
            ++m_drawn;
            ++m_taken;
            wake = m_sleeping > 0;
            expected = next == path;
        } else {
            slot = &m_slots[m_taken % Window];
        }
    }
    if (!slot) {
        if (wake)
            m_room.notify_all();
        return expected ? std::optional<Facts>(probe(path)) : std::nullopt;
    }
    int state = slot->state.load(std::memory_order_acquire);
    while (state != Done) {
        slot->state.wait(state, std::memory_order_acquire);
        state = slot->state.load(std::memory_order_acquire);
    }
    std::optional<Facts> facts;
    if (slot->path == path)
        facts = std::move(slot->facts);
    slot->facts.reset();
    slot->state.store(Free, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_taken;
        wake = m_sleeping > 0 && m_drawn + Window / 4 <= m_taken + Window;
    }
    if (wake)
        m_room.notify_all();
    return facts;
}

} // namespace corvanth::engine
