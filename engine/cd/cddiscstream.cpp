/*
 * Produces the raw sectors of a laid-out disc on demand. read() walks m_lba from track to track
 * and takes each sector from a generated pattern, from the track's source through a 64-sector
 * staging buffer, or straight from the source into the caller's buffer. MODE1 sectors first get
 * only their user data and are listed in m_pending; buildPending() completes them on
 * SectorBuilders before read() returns. The constructor checks the sources, enters the first track
 * and reads away sectors before LBA 0. The status leaves Running once, for Failed, Canceled or
 * Finished, and only the first failure's text is kept.
 */
#include "engine/cd/cddiscstream.h"

#include <algorithm>
#include <cstring>

#include "engine/base/result.h"
#include "engine/cd/rawsector.h"

namespace corvanth::engine::cd {

namespace {

// Sectors fetched per TrackSource::read call; the staging buffer holds this many in the current
// track's source sector size.
constexpr std::size_t kStagingSectors = 64;

// Fills a pregap or postgap sector that no source supplies.
void generatedSector(TrackMode mode, std::int64_t lba, std::uint8_t *out)
{
    static const std::uint8_t zeros[kRawSectorSize] = {};
    static const std::uint8_t form2Subheader[4] = {0, 0, 0x20, 0};
    if (mode == TrackMode::Audio)
        std::memset(out, 0, kRawSectorSize);
    else if (isMode2(mode))
        buildMode2Form2Sector(lba, form2Subheader, zeros, out);
    else
        std::memset(out + 16, 0, kCookedSectorSize); // MODE1, built later as the source's are
}

bool builtLater(TrackMode mode) { return mode == TrackMode::Mode1; }

// MODE1 sectors get only their user data here (see buildPending).
void sourceSector(TrackMode mode, std::int64_t lba, const std::uint8_t *in, std::uint8_t *out)
{
    switch (mode) {
    // Cooked data goes after the 16 bytes of sync and header that building adds later.
    case TrackMode::Mode1: std::memcpy(out + 16, in, kCookedSectorSize); break;
    case TrackMode::Mode2: buildMode2Sector(lba, in, out); break;
    // Other modes take the source sector whole.
    default: std::memcpy(out, in, kRawSectorSize); break;
    }
}

} // namespace

CdDiscStream::CdDiscStream(Disc disc, std::vector<std::unique_ptr<TrackSource>> sources)
    : m_sources(std::move(sources))
{
    // Tracks of all sessions are flattened, so m_sources[i] must belong to m_tracks[i].
    for (const Session &s : disc.sessions)
        m_tracks.insert(m_tracks.end(), s.tracks.begin(), s.tracks.end());
    if (m_tracks.empty() || m_sources.size() != m_tracks.size()) {
        fail("Every track needs one source");
        return;
    }
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        if (!m_sources[i] || m_sources[i]->sectorSize() != sourceSectorSize(m_tracks[i].mode)) {
            fail("The source of track " + std::to_string(m_tracks[i].number) + " does not match its mode");
            return;
        }
    }
    // For a first session pregapStart is -150, so m_firstLba is 0 and m_lba starts at -150. A
    // session laid out at L starts both at L.
    m_firstLba = std::max<std::int64_t>(0, m_tracks.front().pregapStart());
    m_end = m_tracks.back().end();
    m_lba = m_tracks.front().pregapStart();
    if (!enterTrack(0))
        return;
    // Sectors before LBA 0 are read from the sources but never stored.
    std::uint8_t scratch[kRawSectorSize];
    while (m_lba < m_firstLba && m_status == Status::Running) {
        if (produce(scratch))
            ++m_lba;
        // Drops MODE1 entries that point into scratch, which is never built or delivered.
        m_pending.clear();
    }
}

// For a first session this is the last track's end, since m_firstLba is 0.
std::uint64_t CdDiscStream::size() const { return std::uint64_t(std::max<std::int64_t>(0, m_end - m_firstLba)); }

void CdDiscStream::fail(const std::string &text)
{
    // Only the first failure is kept, and a canceled or finished stream never becomes failed.
    if (m_status != Status::Running)
        return;
    m_error = text;
    m_errorCode = errc::DeviceWriteFailed;
    m_status = Status::Failed;
}

void CdDiscStream::cancel()
{
    // The flag is set before the sources are canceled, so a source that returns nothing afterwards
    // is taken as canceled rather than ended early.
    m_cancel = true;
    for (auto &s : m_sources)
        if (s)
            s->cancel();
    Status running = Status::Running;
    // The compare-exchange leaves a Failed or Finished status as it is.
    m_status.compare_exchange_strong(running, Status::Canceled);
}

bool CdDiscStream::enterTrack(std::size_t index)
{
    m_track = index;
    // Resetting the counts makes the next nextSourceSector() read from this track's source.
    m_stagedSectors = m_stagedNext = 0;
    const Track &t = m_tracks[index];
    // Pregap 150 with sourcePregap 0 gives 150 generated sectors. A track-at-once pregap of 150
    // with sourcePregap 300 generates none and skips 150 source sectors below.
    const std::int64_t fromSource = std::min(t.pregap, t.sourcePregap);
    m_generated = t.pregap - fromSource;
    m_staging.resize(kStagingSectors * sourceSectorSize(t.mode));
    // Source pregap sectors that do not fit the written pregap (track at once).
    for (std::int64_t skip = t.sourcePregap - fromSource; skip > 0; --skip)
        if (!nextSourceSector())
            return false;
    return true;
}

const std::uint8_t *CdDiscStream::nextSourceSector()
{
    const std::size_t size = sourceSectorSize(m_tracks[m_track].mode);
    // Refills up to 64 sectors once the staged ones are used up; the returned pointer is valid
    // only until the next refill.
    if (m_stagedNext == m_stagedSectors) {
        TrackSource &src = *m_sources[m_track];
        m_stagedSectors = src.read(m_staging.data(), kStagingSectors);
        m_stagedNext = 0;
        if (m_stagedSectors == 0) {
            // A source stopped by cancel() is not a failure; read() then returns 0.
            if (m_cancel)
                return nullptr;
            const std::string why = src.errorText();
            const std::string track = std::to_string(m_tracks[m_track].number);
            fail(why.empty() ? "The source of track " + track + " ended early" : "Track " + track + ": " + why);
            return nullptr;
        }
    }
    return m_staging.data() + size * m_stagedNext++;
}

bool CdDiscStream::produce(std::uint8_t *out)
{
    // Moves on once m_lba reaches the current track's end; entering a track can fail while
    // skipping its source pregap.
    while (m_lba >= m_tracks[m_track].end()) {
        if (m_track + 1 >= m_tracks.size()) {
            fail("Read past the last track");
            return false;
        }
        if (!enterTrack(m_track + 1))
            return false;
    }
    const Track &t = m_tracks[m_track];
    const std::int64_t i = m_lba - t.pregapStart();
    // The first m_generated pregap sectors and the postgap are generated. Everything between them,
    // the tail of the pregap and the data, comes from the source in order.
    if (i < m_generated || m_lba >= t.start + t.length) {
        generatedSector(t.mode, m_lba, out);
    } else {
        const std::uint8_t *in = nextSourceSector();
        if (!in)
            return false;
        sourceSector(t.mode, m_lba, in, out);
    }
    // The pointer is into the caller's buffer, so these sectors must be built before read()
    // returns.
    if (builtLater(t.mode))
        m_pending.push_back({m_lba, out});
    return true;
}

void CdDiscStream::buildPending()
{
    // Each pending sector is completed on its own, so the work can be spread over threads; the
    // list is then emptied for the next read.
    m_builders.run(m_pending.size(), [this](std::size_t k) { completeMode1Sector(m_pending[k].lba, m_pending[k].sector); });
    m_pending.clear();
}

std::size_t CdDiscStream::readDirect(std::uint8_t *out, std::size_t maxSectors)
{
    // Whole 2352-byte source sectors inside a track's data need no building:
    // they go from the source straight into the caller's buffer.
    if (m_lba >= m_tracks[m_track].end() || m_stagedNext != m_stagedSectors)
        return 0;
    // Staged sectors must be delivered first, which is why the check above needs the staging
    // buffer empty; otherwise the source would be read past them.
    const Track &t = m_tracks[m_track];
    if (sourceSectorSize(t.mode) != kRawSectorSize || m_lba < t.start || m_lba >= t.start + t.length)
        return 0;
    // Capped at the end of the data, so postgap sectors are left to produce().
    const std::size_t want = std::size_t(std::min<std::int64_t>(std::int64_t(maxSectors), t.start + t.length - m_lba));
    // A zero count falls back to produce(), which reports the source's failure or early end.
    return m_sources[m_track]->read(out, want);
}

std::size_t CdDiscStream::read(std::uint8_t *buf, std::size_t maxSectors)
{
    std::size_t done = 0;
    while (done < maxSectors && m_lba < m_end && m_status == Status::Running) {
        if (const std::size_t direct = readDirect(buf + done * kRawSectorSize, maxSectors - done)) {
            m_lba += std::int64_t(direct);
            done += direct;
            continue;
        }
        if (!produce(buf + done * kRawSectorSize))
            break;
        ++m_lba;
        ++done;
    }
    // This also runs after a break, so every sector counted in done is complete.
    buildPending();
    if (m_lba >= m_end && m_status == Status::Running) {
        Status running = Status::Running;
        m_status.compare_exchange_strong(running, Status::Finished);
    }
    // Sectors made before a source failed still go to the medium, as on a
    // drive; the failure shows on the next read.
    return m_status == Status::Canceled ? 0 : done;
}

} // namespace corvanth::engine::cd
