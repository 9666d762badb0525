#pragma once
// Random access to the 2048-byte blocks of an existing image, a virtual
// medium or a drive. Readers and imported files go through this one seam.
// Implementations must allow concurrent readBlock() calls from several
// threads, or be used from one thread only (documented by the implementation).

#include <cstdint>
#include <vector>

namespace corvanth::engine {

inline constexpr std::uint32_t kBlockSize = 2048;

// A run of blocks holding part of a file: lba is absolute on the source,
// bytes is the number of valid bytes in the run.
struct Extent {
    std::uint64_t lba = 0;
    std::uint64_t bytes = 0;

    bool operator==(const Extent &) const = default;
};

class BlockSource {
public:
    virtual ~BlockSource() = default;

    // Fills buf (kBlockSize bytes) with block lba. False on a read error or an
    // lba past the end.
    virtual bool readBlock(std::uint64_t lba, std::uint8_t *buf) = 0;
    // count consecutive blocks into buf (count * kBlockSize bytes).
    virtual bool readBlocks(std::uint64_t lba, std::uint32_t count, std::uint8_t *buf)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            if (!readBlock(lba + i, buf + std::size_t(i) * kBlockSize))
                return false;
        return true;
    }
    // Number of readable blocks (absolute: the last valid lba is blockCount()-1).
    virtual std::uint64_t blockCount() const = 0;
};

} // namespace corvanth::engine
