#pragma once
// Passes whole CD sectors through and writes the 2048-byte user data of
// every MODE1 and MODE2 form 1 sector of the data tracks into a second file at LBA x 2048, the
// view readers of file systems use. Audio and form 2 sectors leave holes.
// The copy goes past the page cache when its file was opened for direct I/O:
// a burn's second file is not read again soon, and in the cache it made the
// kernel hold up both writers while it flushed. A sector that ends its run
// inside a page waits for the next read, which mostly continues the run, so
// that the writes stay whole pages. Same threading as the stream it wraps.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/directwriter.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine::cd {

class CookedTee : public SectorStream {
public:
    // fd stays owned by the caller; firstLba is the LBA of the first sector;
    // dataRanges are the [first, end) LBAs of the data tracks.
    CookedTee(SectorStream &raw, int cookedFd, std::int64_t firstLba,
              std::vector<std::pair<std::int64_t, std::int64_t>> dataRanges);
    // Writes what still waits, as the end of the stream would; close the
    // file only after this.
    ~CookedTee() override;
    CookedTee(const CookedTee &) = delete;
    CookedTee &operator=(const CookedTee &) = delete;

    std::size_t sectorSize() const override { return m_raw.sectorSize(); }
    std::uint64_t size() const override { return m_raw.size(); }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override;
    void cancel() override { m_raw.cancel(); }
    Status status() const override { return m_failed ? Status::Failed : m_raw.status(); }
    std::string errorText() const override { return m_failed ? m_error : m_raw.errorText(); }
    int errorCode() const override;

private:
    struct PageFree {
        void operator()(std::uint8_t *p) const;
    };
    // Room for `more` sectors after those of the run.
    void reserve(std::size_t more);
    std::uint8_t *slot(std::size_t i) const;
    // Writes the run, all of it or only up to its last page boundary.
    bool flush(bool all);

    SectorStream &m_raw;
    DirectWriter m_writer;
    std::int64_t m_lba;
    std::int64_t m_endLba;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_dataRanges;
    // Consecutive user data waiting for one write, laid out on the same
    // offsets within pages as in the file.
    std::unique_ptr<std::uint8_t[], PageFree> m_buffer;
    std::size_t m_capacity = 0; // bytes
    std::int64_t m_runFirst = 0; // LBA of the run's first sector
    std::size_t m_runSectors = 0;
    bool m_failed = false;
    std::string m_error;
};

// The user data of a MODE1 or MODE2 form 1 sector, or null for audio, form 2
// and anything without the sync pattern.
const std::uint8_t *cookedUserData(const std::uint8_t *raw2352);

} // namespace corvanth::engine::cd
