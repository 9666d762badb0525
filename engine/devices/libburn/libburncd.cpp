#include "engine/devices/libburn/libburncd.h"

#include <algorithm>
#include <string>

#include "engine/cd/cdtextpacks.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/libburn/libburnsource.h"

namespace corvanth::engine::burncd {

using namespace burn;

CdBurn::~CdBurn()
{
    for (burn_source *s : m_sources)
        burn_source_free(s);
    for (burn_track *t : m_tracks)
        burn_track_free(t);
    if (m_session)
        burn_session_free(m_session);
    if (m_disc)
        burn_disc_free(m_disc);
}

Result<void> attachCdText(burn_write_opts *opts, const cd::CdText &text)
{
    if (text.empty())
        return {};
    auto packs = cd::buildCdTextPacks(text);
    if (!packs)
        return packs.error();
    std::vector<unsigned char> bytes;
    bytes.reserve(packs->size() * 18);
    for (const cd::CdTextPack &p : *packs)
        bytes.insert(bytes.end(), p.begin(), p.end());
    if (burn_write_opts_set_leadin_text(opts, bytes.data(), int(packs->size()), 0) <= 0)
        return makeError(derr::Internal, "The drive library refused the CD-Text.");
    return {};
}

Result<void> CdBurn::build(const cd::Disc &planned, cd::WriteMethod method,
                           std::vector<std::unique_ptr<cd::TrackSource>> &sources, burn_write_opts *opts)
{
    const std::vector<cd::Track> &tracks = planned.sessions.front().tracks;
    if (sources.size() != tracks.size())
        return makeError(derr::InvalidArgument, "Every track needs its source.");
    m_disc = burn_disc_create();
    m_session = burn_session_create();
    if (!m_disc || !m_session)
        return makeError(derr::Internal, "The drive library could not prepare the write.");
    const bool sao = method != cd::WriteMethod::TAO;
    bool audio = false;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const cd::Track &t = tracks[i];
        if (t.mode != cd::TrackMode::Audio && t.mode != cd::TrackMode::Mode1)
            return makeError(derr::NotSupportedYet,
                             "This drive writes audio and Mode 1 tracks only; track " + std::to_string(t.number)
                                 + " is " + std::string(cd::cueName(t.mode)) + ".");
        audio = audio || t.mode == cd::TrackMode::Audio;
        // Disc at once, the pregap's last sectors may come from the source
        // (a cue sheet's INDEX 00); track at once, the drive makes the gap
        // and the source's pregap is left out.
        const int64_t fromSource = sao ? std::min(t.pregap, t.sourcePregap) : 0;
        const int64_t generated = t.pregap - fromSource;
        burn_track *track = burn_track_create();
        burn_source *source = burnsrc::fromTrack(*sources[i], fromSource + t.length, t.sourcePregap - fromSource);
        if (!track || !source) {
            if (track)
                burn_track_free(track);
            if (source)
                burn_source_free(source);
            return makeError(derr::Internal, "The drive library could not prepare the write.");
        }
        m_tracks.push_back(track);
        m_sources.push_back(source);
        int mode = t.mode == cd::TrackMode::Audio ? BURN_AUDIO : BURN_MODE1;
        if (t.flags.copyPermitted)
            mode |= BURN_COPY;
        if (t.flags.preEmphasis)
            mode |= BURN_PREEMPHASIS;
        if (t.flags.fourChannel)
            mode |= BURN_4CH;
        burn_track_define_data(track, 0, 0, 1, mode);
        if (burn_track_set_source(track, source) != BURN_SOURCE_OK)
            return makeError(derr::Internal, "The drive library refused the data of track " + std::to_string(t.number) + ".");
        if (sao) {
            // libburn gives the first track its 150 sectors itself.
            if (i > 0 || generated > cd::kLeadInPregap)
                burn_track_set_pregap_size(track, int(generated), 0);
            if (t.postgap > 0)
                burn_track_set_postgap_size(track, int(t.postgap), 0);
            if (fromSource > 0 || !t.indexes.empty()) {
                // Index numbers run without a gap from 0 (a pregap from the
                // source) or 1.
                int n = 1;
                if (fromSource > 0)
                    burn_track_set_index(track, 0, 0, 0);
                burn_track_set_index(track, n++, unsigned(fromSource), 0);
                for (int64_t at : t.indexes)
                    burn_track_set_index(track, n++, unsigned(fromSource + at), 0);
            }
        }
        if (!t.isrc.empty()) {
            char isrc[13] = {};
            t.isrc.copy(isrc, 12);
            burn_track_set_isrc_string(track, isrc, 0);
        }
        burn_session_add_track(m_session, track, BURN_POS_END);
        m_totalBytes += uint64_t(fromSource + t.length) * (t.mode == cd::TrackMode::Audio ? 2352 : 2048);
    }
    burn_disc_add_session(m_disc, m_session, BURN_POS_END);

    if (sao)
        burn_write_opts_set_write_type(opts, BURN_WRITE_SAO, BURN_BLOCK_SAO);
    else
        burn_write_opts_set_write_type(opts, BURN_WRITE_TAO, audio ? BURN_BLOCK_RAW0 : BURN_BLOCK_MODE1);
    if (!planned.mcn.empty()) {
        unsigned char mcn[14] = {};
        planned.mcn.copy(reinterpret_cast<char *>(mcn), 13);
        burn_write_opts_set_mediacatalog(opts, mcn);
        burn_write_opts_set_has_mediacatalog(opts, 1);
    }
    // Only a disc-at-once lead-in holds CD-Text; libburn's raw modes cannot
    // carry it, so a /96 job is written disc at once as well.
    if (sao)
        if (auto r = attachCdText(opts, planned.text); !r)
            return r;
    return {};
}

} // namespace corvanth::engine::burncd
