#pragma once
// A CD session of tracks (audio, Mode 1 data) as libburn's disc, session
// and track objects: pregaps and indexes as the planned session gives them,
// ISRC, postgaps and the control flags per track, the catalogue number and
// the lead-in CD-Text in the write options. libburn writes only audio and
// Mode 1 tracks (not Mode 2 or raw sectors), does not mix them in one
// disc-at-once session, carries CD-Text only disc at once, and writes audio
// only to a CD in a real drive: a "stdio:" file drive refuses audio tracks
// ("audio track prohibited by non-CD").

#include <libburn/libburn.h>

#include <vector>

#include "engine/base/result.h"
#include "engine/cd/cdsession.h"

namespace corvanth::engine::burncd {

// The libburn objects of one CD session, freed together.
class CdBurn {
public:
    CdBurn() = default;
    CdBurn(const CdBurn &) = delete;
    CdBurn &operator=(const CdBurn &) = delete;
    ~CdBurn();

    // Builds the session laid out by planCdSession from its sources (one per
    // track, kept alive by the caller until the write ended) into opts.
    Result<void> build(const cd::Disc &planned, cd::WriteMethod method,
                       std::vector<std::unique_ptr<cd::TrackSource>> &sources, burn::burn_write_opts *opts);

    burn::burn_disc *disc() const { return m_disc; }
    std::uint64_t totalBytes() const { return m_totalBytes; }

private:
    burn::burn_disc *m_disc = nullptr;
    burn::burn_session *m_session = nullptr;
    std::vector<burn::burn_track *> m_tracks;
    std::vector<burn::burn_source *> m_sources;
    std::uint64_t m_totalBytes = 0;
};

// The CD-Text as lead-in packs in the write options; libburn checks every
// pack's CRC and refuses the whole set on a bad one.
Result<void> attachCdText(burn::burn_write_opts *opts, const cd::CdText &text);

} // namespace corvanth::engine::burncd
