// Nero images (.nrg): the sectors first, then a chain of chunks describing
// them, found through a footer at the very end ("NERO" + 32-bit offset, or
// "NER5" + 64-bit offset). All numbers are big-endian. Per session the chain
// holds a cue sheet (CUES with MSF addresses, CUEX with LBAs), the tracks'
// layout in the file (DAOI/DAOX for disc-at-once images, ETNF/ETN2 for track
// at once) and SINF (the session's track count); CDTX holds CD-Text packs,
// MTYP the medium type; END! closes the chain.
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "engine/cd/cdtextpacks.h"
#include "engine/image/fileimage.h"
#include "engine/image/imagereaders.h"

namespace corvanth::engine::image {

namespace {

// A chain longer than this is no description of a CD.
constexpr std::uint64_t kMaxChain = 16 << 20;

struct Bytes {
    const std::uint8_t *data;
    std::size_t size;

    std::uint64_t be(std::size_t at, int width) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | data[at + std::size_t(i)];
        return v;
    }
};

struct ModeRow {
    std::uint8_t code;
    cd::TrackMode mode;
    std::size_t fileSectorSize;
};

// The data forms Nero writes: cooked, raw, and raw with 96 bytes of subchannel.
constexpr ModeRow kModes[] = {
    {0x00, cd::TrackMode::Mode1, 2048},    {0x02, cd::TrackMode::Mode2Raw, 2048},
    {0x03, cd::TrackMode::Mode2, 2336},    {0x05, cd::TrackMode::Mode1Raw, 2352},
    {0x06, cd::TrackMode::Mode2Raw, 2352}, {0x07, cd::TrackMode::Audio, 2352},
    {0x0F, cd::TrackMode::Mode1Raw, 2448}, {0x10, cd::TrackMode::Audio, 2448},
    {0x11, cd::TrackMode::Mode2Raw, 2448},
};

const ModeRow *modeRow(std::uint64_t code)
{
    for (const ModeRow &r : kModes)
        if (r.code == code)
            return &r;
    return nullptr;
}

int fromBcd(std::uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

class NrgImage : public FileImage {
public:
    std::string formatName() const override { return "NRG"; }

    // False when the file has no Nero footer.
    Result<bool> open(const std::string &path)
    {
        if (auto r = openData(path); !r)
            return r.error();
        std::uint8_t tail[12] = {};
        if (dataSize() < sizeof tail || !readAt(dataSize() - sizeof tail, sizeof tail, tail))
            return false;
        const Bytes t{tail, sizeof tail};
        std::uint64_t chain = 0, footer = 0;
        if (std::memcmp(tail, "NER5", 4) == 0) {
            chain = t.be(4, 8);
            footer = 12;
        } else if (std::memcmp(tail + 4, "NERO", 4) == 0) {
            chain = t.be(8, 4);
            footer = 8;
        } else {
            return false;
        }
        const std::uint64_t chainEnd = dataSize() - footer;
        if (chain >= chainEnd)
            return fail("its chunk chain lies outside the file");
        if (chainEnd - chain > kMaxChain)
            return fail("its chunk chain is too large");
        std::vector<std::uint8_t> bytes(std::size_t(chainEnd - chain));
        if (!readAt(chain, bytes.size(), bytes.data()))
            return fail("its chunk chain cannot be read");
        if (auto r = readChain(Bytes{bytes.data(), bytes.size()}); !r)
            return r.error();
        if (const std::string why = checkImageLayout(m_sessions, chain); !why.empty())
            return fail(why);
        return true;
    }

private:
    struct Pending {
        ImageTrack track;
        bool fromDao = false;
    };

    EngineError fail(const std::string &why) const
    {
        return makeError(errc::UnsupportedFormat, "The NRG image " + dataPath() + " cannot be read: " + why);
    }

    Result<void> readChain(const Bytes &chain)
    {
        std::size_t at = 0;
        bool ended = false;
        while (!ended) {
            if (chain.size - at < 8)
                return fail("its chunk chain is truncated");
            const std::string id(reinterpret_cast<const char *>(chain.data + at), 4);
            const std::uint64_t size = chain.be(at + 4, 4);
            at += 8;
            if (size > chain.size - at)
                return fail("chunk " + id + " runs past the end of the file");
            const Bytes body{chain.data + at, std::size_t(size)};
            Result<void> r;
            if (id == "CUES" || id == "CUEX")
                r = readCue(body, id == "CUEX");
            else if (id == "DAOI" || id == "DAOX")
                r = readDao(body, id == "DAOX");
            else if (id == "ETNF" || id == "ETN2")
                r = readTao(body, id == "ETN2");
            else if (id == "SINF")
                r = body.size >= 4 ? (m_sessionSizes.push_back(body.be(0, 4)), Result<void>()) : fail("SINF is too short");
            else if (id == "CDTX")
                m_cdText = cd::parseCdTextPacks(body.data, body.size).text;
            else if (id == "END!")
                ended = true;
            // MTYP (the medium) and the chunks we do not know change nothing.
            if (!r)
                return r;
            at += std::size_t(size);
        }
        return buildSessions();
    }

    // Index points of the cue sheets, by (track, index); later sessions add theirs.
    Result<void> readCue(const Bytes &body, bool lbaForm)
    {
        for (std::size_t at = 0; at + 8 <= body.size; at += 8) {
            const std::uint8_t track = body.data[at + 1], index = body.data[at + 2];
            if (track == 0 || track == 0xAA)
                continue; // lead-in and lead-out
            int64_t lba = 0;
            if (lbaForm) {
                lba = int64_t(std::int32_t(std::uint32_t(body.be(at + 4, 4))));
            } else {
                lba = (int64_t(fromBcd(body.data[at + 5])) * 60 + fromBcd(body.data[at + 6])) * 75
                      + fromBcd(body.data[at + 7]) - 150;
            }
            m_cue[{fromBcd(track), fromBcd(index)}] = lba;
        }
        return {};
    }

    Result<void> readDao(const Bytes &body, bool wide)
    {
        const std::size_t header = 22, block = wide ? 42 : 30, width = wide ? 8 : 4;
        if (body.size < header || (body.size - header) % block != 0)
            return fail("its DAO chunk has a wrong size");
        const int first = body.data[20], last = body.data[21];
        const std::size_t count = (body.size - header) / block;
        if (first < 1 || last < first || std::size_t(last - first + 1) != count)
            return fail("its DAO chunk numbers its tracks wrongly");
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = header + i * block;
            const ModeRow *row = modeRow(body.data[at + 14]);
            const std::uint64_t sectorSize = body.be(at + 12, 2);
            if (!row || row->fileSectorSize != sectorSize)
                return fail("track " + std::to_string(first + int(i)) + " has a data form it does not describe");
            const std::uint64_t index0 = body.be(at + 18, int(width));
            const std::uint64_t index1 = body.be(at + 18 + width, int(width));
            const std::uint64_t end = body.be(at + 18 + 2 * width, int(width));
            if (index1 < index0 || end < index1 || (index1 - index0) % sectorSize || (end - index1) % sectorSize)
                return fail("track " + std::to_string(first + int(i)) + " has inconsistent offsets");
            if (m_pending.size() >= std::size_t(kMaxTracks))
                return fail("it describes more tracks than a CD holds");
            Pending p;
            p.fromDao = true;
            p.track.number = first + int(i);
            p.track.mode = row->mode;
            p.track.fileSectorSize = row->fileSectorSize;
            p.track.offset = index0;
            p.track.pregap = int64_t((index1 - index0) / sectorSize);
            p.track.length = int64_t((end - index1) / sectorSize);
            m_pending.push_back(p);
        }
        return {};
    }

    Result<void> readTao(const Bytes &body, bool wide)
    {
        const std::size_t block = wide ? 32 : 20, width = wide ? 8 : 4;
        if (body.size % block != 0)
            return fail("its track chunk has a wrong size");
        for (std::size_t at = 0; at < body.size; at += block) {
            const std::uint64_t offset = body.be(at, int(width));
            const std::uint64_t bytes = body.be(at + width, int(width));
            const ModeRow *row = modeRow(body.be(at + 2 * width, 4));
            if (!row || bytes % row->fileSectorSize)
                return fail("a track has a data form it does not describe");
            if (m_pending.size() >= std::size_t(kMaxTracks))
                return fail("it describes more tracks than a CD holds");
            Pending p;
            p.track.number = int(m_pending.size()) + 1;
            p.track.mode = row->mode;
            p.track.fileSectorSize = row->fileSectorSize;
            p.track.offset = offset;
            p.track.length = int64_t(bytes / row->fileSectorSize);
            p.track.start = int64_t(std::int32_t(std::uint32_t(body.be(at + 2 * width + 4, 4))));
            m_pending.push_back(p);
        }
        return {};
    }

    Result<void> buildSessions()
    {
        if (m_pending.empty())
            return fail("it describes no track");
        if (m_pending.size() > std::size_t(kMaxTracks) || m_sessionSizes.size() > std::size_t(kMaxSessions))
            return fail("it describes more tracks than a CD holds");
        if (m_sessionSizes.empty())
            m_sessionSizes.push_back(m_pending.size());
        std::uint64_t total = 0;
        for (std::uint64_t n : m_sessionSizes)
            total += n;
        if (total != m_pending.size())
            return fail("its sessions and tracks do not add up");
        // Without a cue point a disc-at-once track follows the one before it.
        int64_t cursor = -150;
        std::size_t next = 0;
        for (std::size_t s = 0; s < m_sessionSizes.size(); ++s) {
            ImageSession session{int(s) + 1, {}};
            for (std::uint64_t k = 0; k < m_sessionSizes[s]; ++k) {
                Pending &p = m_pending[next++];
                p.track.session = session.number;
                if (p.fromDao) {
                    const auto cue = m_cue.find({p.track.number, 1});
                    p.track.start = cue != m_cue.end() ? cue->second : cursor + p.track.pregap;
                }
                cursor = p.track.end();
                session.tracks.push_back(p.track);
            }
            m_sessions.push_back(std::move(session));
        }
        return {};
    }

    std::vector<Pending> m_pending;
    std::vector<std::uint64_t> m_sessionSizes;
    std::map<std::pair<int, int>, int64_t> m_cue;
};

} // namespace

OpenResult openNrgImage(const std::string &path)
{
    return openFileImage<NrgImage>(path);
}

} // namespace corvanth::engine::image
