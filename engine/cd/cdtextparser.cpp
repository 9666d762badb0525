// Decoding of CD-Text packs read from a disc or a pack file.

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/cd/cdtextpacks.h"

namespace corvanth::engine::cd {

namespace {

constexpr std::size_t kMaxPacks = 8 * kMaxPacksPerBlock; // eight blocks
constexpr std::size_t kMaxTextBytes = 1024;              // one text of one track

std::string *fieldOf(CdTextEntry &e, std::uint8_t type)
{
    switch (type) {
    case 0x80: return &e.title;
    case 0x81: return &e.performer;
    case 0x82: return &e.songwriter;
    case 0x83: return &e.composer;
    case 0x84: return &e.arranger;
    case 0x85: return &e.message;
    case 0x8E: return &e.code;
    default: return nullptr;
    }
}

// Texts of one type, keyed by track number (0 = the disc).
using TypeTexts = std::map<int, std::string>;

// Runs one type's packs (in sequence order) back into texts. A gap in the
// sequence (a pack skipped for its CRC) drops the text it cut and goes on
// with the next one the following pack starts.
TypeTexts decodeType(const std::vector<const CdTextPack *> &packs)
{
    TypeTexts out;
    std::string current;
    int track = 0;
    int previousSequence = -2;
    bool skipping = false;
    for (const CdTextPack *p : packs) {
        const int sequence = (*p)[2];
        const int packTrack = (*p)[1] & 0x7F;
        if (sequence != previousSequence + 1) {
            current.clear();
            track = packTrack;
            skipping = ((*p)[3] & 0x0F) != 0; // starts inside a text we did not see begin
        }
        previousSequence = sequence;
        for (int i = 4; i < 16; ++i) {
            const char c = char((*p)[i]);
            if (c != '\0') {
                if (!skipping && current.size() < kMaxTextBytes)
                    current += c;
                continue;
            }
            if (skipping) {
                skipping = false;
            } else {
                if (track <= 99 && !out.count(track))
                    out[track] = current == "\t" && out.count(track - 1) ? out[track - 1] : current;
            }
            current.clear();
            ++track;
        }
    }
    return out;
}

// Drops a pack file's 4-byte header and trailing zero byte when present.
void stripPackFileFrame(const std::uint8_t *&data, std::size_t &size)
{
    const std::size_t n = sizeof(CdTextPack);
    if (size >= 4 && size % n != 0 && ((size - 4) % n == 0 || (size - 5) % n == 0)) {
        const std::size_t length = (std::size_t(data[0]) << 8) | data[1];
        if (length + 2 >= size - 4 && data[2] == 0 && data[3] == 0) {
            data += 4;
            size -= 4;
        }
    }
    size -= size % n;
}

} // namespace

CdTextDecoded parseCdTextPacks(const std::uint8_t *data, std::size_t size)
{
    CdTextDecoded result;
    if (!data)
        return result;
    stripPackFileFrame(data, size);
    std::vector<CdTextPack> packs;
    for (std::size_t off = 0; off + sizeof(CdTextPack) <= size && packs.size() < kMaxPacks; off += sizeof(CdTextPack)) {
        CdTextPack p;
        std::memcpy(p.data(), data + off, p.size());
        ++result.packs;
        if (!cdTextCrcOk(p)) {
            ++result.badCrc;
            continue;
        }
        packs.push_back(p);
    }

    std::map<std::uint8_t, std::vector<const CdTextPack *>> byType;
    int firstTrack = 0, lastTrack = 0;
    for (const CdTextPack &p : packs) {
        const int block = (p[3] >> 4) & 0x07;
        if (block != 0 || p[0] < 0x80 || p[0] > 0x8F)
            continue;
        byType[p[0]].push_back(&p);
        if (p[0] == 0x8F && p[1] == 0) {
            firstTrack = p[5];
            lastTrack = p[6];
        }
    }

    std::map<std::uint8_t, TypeTexts> texts;
    int highestTrack = 0;
    for (auto &[type, list] : byType) {
        if (type == 0x8F)
            continue;
        if (type == 0x87) {
            // A binary genre code comes before the text, so it cannot be split at zero bytes.
            std::string raw;
            for (const CdTextPack *p : list)
                if ((*p)[1] == 0)
                    raw.append(reinterpret_cast<const char *>(p->data() + 4), 12);
            if (raw.size() >= 2) {
                result.text.genreCode = (std::uint8_t(raw[0]) << 8) | std::uint8_t(raw[1]);
                result.text.genreText = latin1ToUtf8(raw.substr(2, raw.find('\0', 2) - 2));
            }
            continue;
        }
        texts[type] = decodeType(list);
        if (!texts[type].empty())
            highestTrack = std::max(highestTrack, texts[type].rbegin()->first);
    }
    if (firstTrack < 1 || firstTrack > 99 || lastTrack < firstTrack || lastTrack > 99) {
        firstTrack = 1;
        lastTrack = std::min(highestTrack, 99);
    }

    CdText &text = result.text;
    text.firstTrack = firstTrack;
    text.tracks.resize(std::size_t(std::max(0, lastTrack - firstTrack + 1)));
    for (auto &[type, byTrack] : texts) {
        for (auto &[track, value] : byTrack) {
            const std::string utf8 = latin1ToUtf8(value);
            if (type == 0x86 && track == 0) {
                text.discId = utf8;
            } else if (CdTextEntry *e = track == 0 ? &text.disc
                           : track >= firstTrack && track <= lastTrack ? &text.tracks[std::size_t(track - firstTrack)]
                                                                      : nullptr) {
                if (std::string *field = fieldOf(*e, type))
                    *field = utf8;
            }
        }
    }
    return result;
}

} // namespace corvanth::engine::cd
