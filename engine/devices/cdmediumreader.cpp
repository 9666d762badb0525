/*
 * Serves a virtual CD's sectors as a raw-reading drive returns them, and rebuilds its table of
 * contents from the stored medium state. Each sector is looked up in the medium's track and
 * session ranges. Ranges whose track has CD details come whole from the raw file, and any other
 * sector comes as 2048 bytes from the data file, wrapped into a MODE1 sector.
 */
#include "engine/devices/cdmediumreader.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/wholeio.h"
#include "engine/cd/rawsector.h"

namespace corvanth::engine::cd {

namespace {

// Reads len bytes at offset; what lies beyond the end of the file is zeros.
bool readZeroFilled(int fd, std::uint8_t *buf, std::size_t len, std::int64_t offset)
{
    std::size_t got = 0;
    // A descriptor of -1 (a file that failed to open) skips the read, so the whole buffer comes
    // back as zeros.
    if (fd >= 0) {
        got = readAll(fd, buf, len, std::uint64_t(offset));
        // A short read fails only when errno is set; otherwise the rest is zeroed as lying past
        // the file's end.
        if (got < len && errno != 0)
            return false;
    }
    std::memset(buf + got, 0, len - got);
    return true;
}

} // namespace

Disc discOfMedium(const MediumState &m)
{
    Disc disc;
    disc.mcn = m.cd.mcn;
    for (const SessionRecord &s : m.sessions) {
        if (s.damaged)
            continue;
        Session session;
        // Tracks keep the order of m.tracks. One recorded with CD details is copied whole; any
        // other is rebuilt with Mode2 for DataMode2 and Mode1 for every other format.
        for (const TrackRecord &r : m.tracks) {
            if (r.session != s.number)
                continue;
            if (const Track *t = m.cd.track(r.number)) {
                session.tracks.push_back(*t);
                continue;
            }
            Track t;
            t.number = r.number;
            t.mode = r.format == TrackFormat::DataMode2 ? TrackMode::Mode2 : TrackMode::Mode1;
            t.start = r.startLba;
            t.length = r.size;
            session.tracks.push_back(t);
        }
        if (!session.tracks.empty())
            disc.sessions.push_back(std::move(session));
    }
    if (!m.cd.cdText.empty()) {
        std::vector<std::uint8_t> bytes;
        for (const CdTextPack &p : m.cd.cdText)
            bytes.insert(bytes.end(), p.begin(), p.end());
        disc.text = parseCdTextPacks(bytes.data(), bytes.size()).text;
    }
    return disc;
}

CdMediumReader::CdMediumReader(std::string rawPath, std::string dataPath, MediumState medium)
    : m_medium(std::move(medium))
{
    m_raw = ::open(rawPath.c_str(), O_RDONLY | O_CLOEXEC);
    m_data = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
}

CdMediumReader::~CdMediumReader()
{
    if (m_raw >= 0)
        ::close(m_raw);
    if (m_data >= 0)
        ::close(m_data);
}

bool CdMediumReader::storedRaw(std::int64_t lba) const
{
    // The first track range holding the sector decides; sectors outside every track, such as
    // pregaps, fall back to their session's first track.
    for (const TrackRecord &r : m_medium.tracks)
        if (lba >= r.startLba && lba < r.startLba + r.size)
            return m_medium.cd.track(r.number) != nullptr;
    // A CD session's pregaps lie before its first track's index 1.
    for (const SessionRecord &s : m_medium.sessions)
        if (lba >= s.startLba && lba < s.startLba + s.size)
            return m_medium.cd.track(s.firstTrack) != nullptr;
    return false;
}

bool CdMediumReader::read(std::int64_t lba, std::uint32_t count, std::uint8_t *buf)
{
    std::uint8_t user[kCookedSectorSize];
    for (std::uint32_t i = 0; i < count; ++i, ++lba) {
        std::uint8_t *out = buf + std::size_t(i) * kRawSectorSize;
        // Sector i lands at i x 2352 in buf; e.g. lba 10 reads raw offset 23520, or data offset
        // 20480 before it is built into MODE1.
        if (storedRaw(lba)) {
            if (!readZeroFilled(m_raw, out, kRawSectorSize, lba * std::int64_t(kRawSectorSize)))
                return false;
        } else {
            if (!readZeroFilled(m_data, user, kCookedSectorSize, lba * std::int64_t(kCookedSectorSize)))
                return false;
            buildMode1Sector(lba, user, out);
        }
    }
    return true;
}

} // namespace corvanth::engine::cd
