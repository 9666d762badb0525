#pragma once
// A stop request that long work below the component polls: the layout's
// first pass (the arrangement sort included), the writers of the second
// pass and the copy of imported files. The owner of the flag (the
// component's Abort) raises it from any thread; a token without a flag is
// never canceled. Plain value; any thread.

#include <atomic>

namespace corvanth::engine {

class CancelToken {
public:
    CancelToken() = default;
    explicit CancelToken(const std::atomic<bool> *flag) : m_flag(flag) {}

    bool requested() const { return m_flag && m_flag->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool> *m_flag = nullptr;
};

} // namespace corvanth::engine
