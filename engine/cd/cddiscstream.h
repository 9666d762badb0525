#pragma once
// The sectors of one or more CD sessions as the medium stores them: whole
// 2352-byte sectors from the first stored LBA (0, or where an appended
// session starts) to the end of the last track. Pregaps and postgaps the
// source does not hold are generated (silence, or empty sectors of the
// track's mode); cooked data gets its sync, header, EDC and ECC here, on as
// many threads as the system gives (see SectorBuilders). Source
// sectors that fall before LBA 0 are read and dropped.
// One consumer thread calls read(); cancel() may come from any thread.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/cd/cddisc.h"
#include "engine/cd/sectorbuilders.h"
#include "engine/cd/tracksource.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine::cd {

class CdDiscStream : public SectorStream {
public:
    // `disc` must be laid out; `sources` holds one source per track, in
    // track order, each in the sector size of its track's mode.
    CdDiscStream(Disc disc, std::vector<std::unique_ptr<TrackSource>> sources);

    std::size_t sectorSize() const override { return kRawSectorSize; }
    std::uint64_t size() const override;
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override;
    void cancel() override;
    Status status() const override { return m_status; }
    std::string errorText() const override { return m_error; }
    int errorCode() const override { return m_errorCode; }

    // The first LBA read() delivers.
    std::int64_t firstLba() const { return m_firstLba; }

private:
    // The sector at m_lba, or for MODE1 its user data with the sector left
    // to buildPending(); false on a failure.
    bool produce(std::uint8_t *out);
    void buildPending();
    const std::uint8_t *nextSourceSector();
    // Sectors copied straight from the source at m_lba, or 0 when they need building.
    std::size_t readDirect(std::uint8_t *out, std::size_t maxSectors);
    bool enterTrack(std::size_t index);
    void fail(const std::string &text);

    std::vector<Track> m_tracks;
    std::vector<std::unique_ptr<TrackSource>> m_sources;
    std::int64_t m_firstLba = 0;
    std::int64_t m_end = 0;
    std::int64_t m_lba = 0;
    std::size_t m_track = 0;
    std::int64_t m_generated = 0;  // generated sectors at the start of the current pregap
    std::vector<std::uint8_t> m_staging;
    std::size_t m_stagedSectors = 0, m_stagedNext = 0;
    struct Pending {
        std::int64_t lba;
        std::uint8_t *sector;
    };
    std::vector<Pending> m_pending; // MODE1 sectors of this read whose checks are still to be built
    SectorBuilders m_builders;
    std::atomic<Status> m_status{Status::Running};
    std::atomic<bool> m_cancel{false};
    std::string m_error;
    int m_errorCode = 0;
};

} // namespace corvanth::engine::cd
