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

SourceProbes::SourceProbes(std::vector<std::string> paths, unsigned threads)
    : m_paths(std::move(paths)), m_slots(std::make_unique<Slot[]>(m_paths.size()))
{
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, MaxThreads);
    // A short list is probed faster by the walk itself than threads start.
    threads = unsigned(std::min<std::size_t>(threads, m_paths.size() / 64));
    // The walk probes what no thread got to.
    startWorkers(m_threads, threads, [this] { run(); });
}

SourceProbes::~SourceProbes()
{
    m_stop = true;
    for (std::thread &t : m_threads)
        t.join();
}

bool SourceProbes::claim(std::size_t i)
{
    int expected = Free;
    return m_slots[i].state.compare_exchange_strong(expected, Claimed, std::memory_order_acquire);
}

void SourceProbes::run()
{
    while (!m_stop.load(std::memory_order_relaxed)) {
        const std::size_t i = m_next.fetch_add(1, std::memory_order_relaxed);
        if (i >= m_paths.size())
            return;
        if (!claim(i))
            continue;
        m_slots[i].facts = probe(m_paths[i]);
        m_slots[i].state.store(Done, std::memory_order_release);
        m_slots[i].state.notify_all();
    }
}

std::optional<SourceProbes::Facts> SourceProbes::take(const std::string &path)
{
    if (m_cursor >= m_paths.size())
        return std::nullopt;
    const std::size_t i = m_cursor++;
    if (m_paths[i] != path)
        return std::nullopt;
    Slot &slot = m_slots[i];
    // Not reached by the threads yet: the walk probes it itself rather than
    // wait.
    if (claim(i))
        return probe(path);
    int state = slot.state.load(std::memory_order_acquire);
    while (state != Done) {
        slot.state.wait(state, std::memory_order_acquire);
        state = slot.state.load(std::memory_order_acquire);
    }
    std::optional<Facts> facts = std::move(slot.facts);
    slot.facts.reset();
    return facts;
}

} // namespace corvanth::engine
