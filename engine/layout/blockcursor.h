#pragma once
// The one block counter of a layout's first pass: each writer takes its
// blocks from here in layout order. Addresses are absolute (session start
// included). Used by the layout thread only.

#include <cstdint>

#include "engine/base/result.h"

namespace corvanth::engine {

class BlockCursor {
public:
    explicit BlockCursor(std::uint64_t start = 0) : m_start(start), m_next(start) {}

    std::uint64_t start() const { return m_start; }
    std::uint64_t position() const { return m_next; }
    // Reserves count blocks and returns the first.
    std::uint64_t allocate(std::uint64_t count)
    {
        const std::uint64_t first = m_next;
        m_next += count;
        return first;
    }
    // Moves to an absolute block (e.g. a UDF anchor at session start + 256);
    // the blocks skipped are written as zeros by whoever owns them. Fails when
    // the cursor is already beyond it.
    Result<void> advanceTo(std::uint64_t lba)
    {
        if (lba < m_next)
            return makeError(errc::LayoutMismatch, "layout: block already in use");
        m_next = lba;
        return {};
    }

private:
    std::uint64_t m_start;
    std::uint64_t m_next;
};

} // namespace corvanth::engine
