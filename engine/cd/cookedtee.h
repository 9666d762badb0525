#pragma once
// Passes whole CD sectors through and writes the 2048-byte user data of
// every MODE1 and MODE2 form 1 sector of the data tracks into a second file at LBA x 2048, the
// view readers of file systems use. Audio and form 2 sectors leave holes.
// Same threading as the stream it wraps.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/stream/sectorstream.h"

namespace corvanth::engine::cd {

class CookedTee : public SectorStream {
public:
    // fd stays owned by the caller; firstLba is the LBA of the first sector;
    // dataRanges are the [first, end) LBAs of the data tracks.
    CookedTee(SectorStream &raw, int cookedFd, std::int64_t firstLba,
              std::vector<std::pair<std::int64_t, std::int64_t>> dataRanges);

    std::size_t sectorSize() const override { return m_raw.sectorSize(); }
    std::uint64_t size() const override { return m_raw.size(); }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override;
    void cancel() override { m_raw.cancel(); }
    Status status() const override { return m_failed ? Status::Failed : m_raw.status(); }
    std::string errorText() const override { return m_failed ? m_error : m_raw.errorText(); }
    int errorCode() const override;

private:
    bool flush(std::int64_t lba);

    SectorStream &m_raw;
    int m_fd;
    std::int64_t m_lba;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_dataRanges;
    std::vector<std::uint8_t> m_run; // consecutive user data waiting for one write
    bool m_failed = false;
    std::string m_error;
};

// The user data of a MODE1 or MODE2 form 1 sector, or null for audio, form 2
// and anything without the sync pattern.
const std::uint8_t *cookedUserData(const std::uint8_t *raw2352);

} // namespace corvanth::engine::cd
