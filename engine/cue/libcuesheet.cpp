/*
 * Parses cue sheet text in two passes, under one global mutex. First screenCueSheet checks the
 * text. Then libcue parses the screened text while a StderrCatch holds the process's stderr. The
 * parse is refused when libcue returns nothing, writes a complaint that isLibcue recognises, or
 * counts other tracks than the screen did. trackOf then checks each libcue track against its
 * screened twin and takes the pregap and gap file from the screen, not from libcue. The first
 * failing track's error ends the parse.
 */
#include "engine/cue/libcuesheet.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include <libcue.h>

namespace corvanth::engine::cue {

namespace {

// Held across a whole parse and its catch, so no two parses run inside libcue at once and no two
// catches swap the stderr descriptor over each other.
std::mutex g_libcue;

// Catches what libcue writes to stderr while it parses. The stream is the
// process's: a line another thread writes in that window is caught too, so
// only libcue's own complaints count and anything else is passed on.
class StderrCatch {
public:
    StderrCatch()
    {
        // Flushing first sends text already buffered to the real stream, not into the catch. If
        // memfd_create or dup fails, m_saved stays -1, nothing is redirected and complaint()
        // returns empty.
        std::fflush(stderr);
        m_file = ::memfd_create("libcue", MFD_CLOEXEC);
        m_saved = m_file >= 0 ? ::dup(STDERR_FILENO) : -1;
        if (m_saved >= 0)
            ::dup2(m_file, STDERR_FILENO);
    }
    ~StderrCatch()
    {
        restore();
        if (m_file >= 0)
            ::close(m_file);
    }
    // libcue's first complaint, without its line number (it counts lines
    // across every sheet parsed); empty when it made none.
    std::string complaint()
    {
        // Restored before reading, so the lines passed on below reach the real stderr, not the
        // memfd.
        restore();
        char buf[4096] = {};
        // The read starts at offset 0 because the descriptor's position sits after what was
        // written; a failed read (-1) is clamped to nothing caught.
        const ssize_t n = m_file >= 0 ? ::pread(m_file, buf, sizeof buf - 1, 0) : 0;
        std::string caught(buf, std::size_t(std::max<ssize_t>(n, 0)));
        // A full buffer ends inside a line: only whole lines are judged.
        if (caught.size() == sizeof buf - 1)
            caught.erase(caught.rfind('\n') == std::string::npos ? 0 : caught.rfind('\n') + 1);
        std::string first, others;
        for (std::size_t at = 0; at < caught.size();) {
            const std::size_t end = std::min(caught.find('\n', at), caught.size());
            std::string line = caught.substr(at, end - at);
            at = end + 1;
            const std::size_t colon = line.find(": ");
            // Strips a prefix of digits and ": ", so "12: syntax error" becomes "syntax error";
            // "a.bin: x" keeps its text because a non-digit comes before the colon.
            if (colon != std::string::npos && colon > 0 && line.find_first_not_of("0123456789") == colon)
                line.erase(0, colon + 2);
            // Later libcue lines are dropped; lines that are not libcue's go back to stderr in
            // their order.
            if (isLibcue(line)) {
                if (first.empty())
                    first = line;
            } else if (!line.empty()) {
                others += line + "\n";
            }
        }
        if (!others.empty())
            std::fputs(others.c_str(), stderr);
        return first;
    }

private:
    static bool isLibcue(const std::string &line)
    {
        for (const char *mark : {"syntax error", "bad character", "too many", "no file specified"})
            if (line.find(mark) != std::string::npos)
                return true;
        return false;
    }
    void restore()
    {
        // m_saved below 0 means never redirected or already restored, so a second call does
        // nothing.
        if (m_saved < 0)
            return;
        // Flushed before the swap so that text still buffered lands in the memfd.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    // m_file is the memfd that receives stderr, or -1; m_saved is the original stderr descriptor
    // while it is redirected, else -1.
    int m_file = -1;
    int m_saved = -1;
};

struct CdDeleter {
    void operator()(Cd *cd) const { cd_delete(cd); }
};

std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

cd::TrackMode modeOf(int libcueMode, bool &known)
{
    known = true;
    switch (libcueMode) {
    case MODE_AUDIO: return cd::TrackMode::Audio;
    case MODE_MODE1: return cd::TrackMode::Mode1;
    case MODE_MODE1_RAW: return cd::TrackMode::Mode1Raw;
    case MODE_MODE2: return cd::TrackMode::Mode2;
    case MODE_MODE2_RAW: return cd::TrackMode::Mode2Raw;
    }
    // Any other mode sets known false; the Audio returned then means nothing, and trackOf refuses
    // the track.
    known = false;
    return cd::TrackMode::Audio;
}

cd::CdTextEntry texts(const Cdtext *t)
{
    cd::CdTextEntry e;
    if (!t)
        return e;
    e.title = text(cdtext_get(PTI_TITLE, t));
    e.performer = text(cdtext_get(PTI_PERFORMER, t));
    e.songwriter = text(cdtext_get(PTI_SONGWRITER, t));
    e.composer = text(cdtext_get(PTI_COMPOSER, t));
    e.arranger = text(cdtext_get(PTI_ARRANGER, t));
    e.message = text(cdtext_get(PTI_MESSAGE, t));
    return e;
}

// libcue's view of one track, checked against the screen's.
Result<ParsedTrack> trackOf(const ::Track *t, const ScreenedSheet &screen, std::size_t i)
{
    const std::string which = "Track " + std::to_string(i + 1);
    auto broken = [&which](const std::string &why) { return makeError(errc::UnsupportedFormat, which + ": " + why); };
    const ScreenedTrack &seen = screen.tracks[i];
    ParsedTrack p;
    p.file = seen.file;
    p.line = seen.line;
    // libcue must have tied the track to the same FILE as the screen did; another name means it
    // read the sheet differently.
    if (text(track_get_filename(t)) != screen.files[std::size_t(seen.file)].name)
        return broken("the cue sheet could not be read");
    bool known = false;
    p.mode = modeOf(track_get_mode(t), known);
    if (!known)
        return broken("unsupported track mode");
    // Absent indexes come back negative. The vector grows to one past the highest present index
    // with -1 in the holes: INDEX 01 and 03 give [-1, t1, -1, t3], which the skipped-index check
    // refuses.
    for (int k = 0; k <= 99; ++k) {
        const long at = track_get_index(t, k);
        if (at >= 0) {
            p.indexTimes.resize(std::size_t(k) + 1, -1);
            p.indexTimes[std::size_t(k)] = at;
        }
    }
    // Ensures [0] and [1] exist, so a track with no index fails as having no INDEX 01.
    p.indexTimes.resize(std::max<std::size_t>(p.indexTimes.size(), 2), -1);
    if (p.indexTimes[1] < 0)
        return broken("no INDEX 01");
    for (std::size_t k = 2; k < p.indexTimes.size(); ++k)
        if (p.indexTimes[k] < 0)
            return broken("an index number is skipped");
    // An INDEX 00 at INDEX 01's time is an empty pregap.
    if (p.indexTimes[0] == p.indexTimes[1])
        p.indexTimes[0] = -1;
    // Times must rise strictly. An absent INDEX 00 is passed over, and from [1] on every entry is
    // already known to be present.
    for (std::size_t k = 1; k < p.indexTimes.size(); ++k)
        if (p.indexTimes[k - 1] >= 0 && p.indexTimes[k] <= p.indexTimes[k - 1])
            return broken("indexes out of order");
    // libcue gives INDEX 00's length in place of a PREGAP beside it.
    p.pregap = seen.pregap;
    p.postgap = std::max<long>(track_get_zero_post(t), 0);
    p.gapFile = seen.gapFile;
    p.gapStart = seen.gapStart;
    p.isrc = text(track_get_isrc(t));
    p.flags.copyPermitted = track_is_set_flag(t, FLAG_COPY_PERMITTED);
    p.flags.preEmphasis = track_is_set_flag(t, FLAG_PRE_EMPHASIS);
    p.flags.fourChannel = track_is_set_flag(t, FLAG_FOUR_CHANNEL);
    p.text = texts(track_get_cdtext(t));
    return p;
}

} // namespace

Result<ParsedSheet> parseCueText(const std::string &sheetText)
{
    auto screened = screenCueSheet(sheetText);
    if (!screened)
        return screened.error();
    const ScreenedSheet &screen = screened.value();

    // cd lives outside the locked block so the parsed sheet outlasts the lock; the complaint is
    // read inside it, before the catch's destructor restores stderr.
    std::unique_ptr<Cd, CdDeleter> cd;
    std::string complaint;
    {
        const std::lock_guard<std::mutex> lock(g_libcue);
        StderrCatch caught;
        cd.reset(cue_parse_string(screen.text.c_str()));
        complaint = caught.complaint();
    }
    // libcue may recover from an error and hand back part of the sheet.
    if (!cd || !complaint.empty() || cd_get_ntrack(cd.get()) != int(screen.tracks.size()))
        return makeError(errc::UnsupportedFormat,
                         "The cue sheet could not be read" + (complaint.empty() ? std::string() : " (" + complaint + ")"));
    ParsedSheet sheet;
    sheet.files = screen.files;
    sheet.catalog = screen.catalog;
    sheet.skipped = screen.skipped;
    sheet.cdTextFile = text(cd_get_cdtextfile(cd.get()));
    sheet.discText = texts(cd_get_cdtext(cd.get()));
    for (std::size_t i = 0; i < screen.tracks.size(); ++i) {
        // libcue numbers tracks from 1; a null track is refused like any other half-read sheet.
        const ::Track *t = cd_get_track(cd.get(), int(i) + 1);
        if (!t)
            return makeError(errc::UnsupportedFormat, "The cue sheet could not be read");
        auto track = trackOf(t, screen, i);
        if (!track)
            return track.error();
        sheet.tracks.push_back(std::move(track.value()));
    }
    return sheet;
}

} // namespace corvanth::engine::cue
