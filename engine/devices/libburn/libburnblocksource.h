#pragma once
// Internal to the libburn device: the grabbed drive as the sector readers
// see it, and the reader itself. close() clears the handle, so a reader that
// outlives the grab fails its reads instead of touching a released drive.
// libburn reads one request at a time per drive.

#include <libburn/libburn.h>

#include <memory>
#include <mutex>

#include "engine/devices/libburn/libburndevice.h"
#include "engine/stream/blocksource.h"

namespace corvanth::engine {

struct LibburnDevice::Handle {
    std::mutex mutex;
    burn::burn_drive *drive = nullptr;
};

class LibburnBlockSource : public BlockSource {
public:
    LibburnBlockSource(std::shared_ptr<LibburnDevice::Handle> handle, std::uint64_t blocks)
        : m_handle(std::move(handle)), m_blocks(blocks)
    {
    }

    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override { return readBlocks(lba, 1, buf); }
    bool readBlocks(std::uint64_t lba, std::uint32_t count, std::uint8_t *buf) override
    {
        if (count == 0)
            return true;
        if (lba >= m_blocks || count > m_blocks - lba)
            return false;
        std::lock_guard guard(m_handle->mutex);
        if (!m_handle->drive)
            return false;
        off_t got = 0;
        const off_t bytes = off_t(count) * kBlockSize;
        // flag 2: a failed read is our error to report, not a libburn message.
        const int r = burn::burn_read_data(m_handle->drive, off_t(lba) * kBlockSize, reinterpret_cast<char *>(buf),
                                           bytes, &got, 2);
        return r > 0 && got == bytes;
    }
    std::uint64_t blockCount() const override { return m_blocks; }

private:
    std::shared_ptr<LibburnDevice::Handle> m_handle;
    std::uint64_t m_blocks;
};

} // namespace corvanth::engine
