#pragma once
// The name bytes of every node of one file-system tree, kept in large
// blocks: one allocation for thousands of names instead of one each. Views
// stay valid as long as the store lives (moving it keeps them valid too).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace corvanth::engine {

class NameStore {
public:
    std::string_view keep(std::string_view name)
    {
        if (name.size() > kBlockBytes - m_used) {
            m_blocks.push_back(std::make_unique<char[]>(std::max(kBlockBytes, name.size())));
            m_used = 0;
        }
        char *at = m_blocks.back().get() + m_used;
        if (!name.empty())
            std::memcpy(at, name.data(), name.size());
        m_used += name.size();
        return {at, name.size()};
    }
    std::span<const std::uint8_t> keep(std::span<const std::uint8_t> bytes)
    {
        const std::string_view kept = keep(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
        return {reinterpret_cast<const std::uint8_t *>(kept.data()), kept.size()};
    }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = kBlockBytes;
};

} // namespace corvanth::engine
