#include "engine/image/dmgtables.h"

#include <algorithm>
#include <cstring>

#include <pugixml.hpp>

namespace corvanth::engine::image {

namespace {

constexpr std::uint64_t kMaxXmlBytes = std::uint64_t(64) << 20;
constexpr std::size_t kMishHeader = 204;
constexpr std::size_t kChunkEntry = 40;
constexpr std::size_t kMaxChunks = 1 << 20;
// Far beyond any disc a burner writes (2^40 bytes), and no sum overflows.
constexpr std::uint64_t kMaxSectors = std::uint64_t(1) << 31;

std::uint64_t be(const std::uint8_t *p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

EngineError broken(const std::string &why)
{
    return makeError(errc::UnsupportedFormat, "The DMG image cannot be read: " + why);
}

// Base64 as property lists write it: blanks and line breaks between groups.
bool decodeBase64(const char *text, std::string &out)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::uint32_t bits = 0;
    int held = 0;
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '=')
            break;
        const int v = value(c);
        if (v < 0)
            return false;
        bits = bits << 6 | std::uint32_t(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(char(bits >> held & 0xFF));
        }
    }
    return true;
}

// The value node after <key>name</key> in a <dict>.
pugi::xml_node valueOf(const pugi::xml_node &dict, const char *name)
{
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::strcmp(key.child_value(), name) == 0)
            return key.next_sibling();
    return {};
}

Result<void> addChunks(const std::string &mish, std::uint64_t dataFork, std::uint64_t fileSize, DmgTables &tables)
{
    const auto *m = reinterpret_cast<const std::uint8_t *>(mish.data());
    if (mish.size() < kMishHeader || std::memcmp(m, "mish", 4) != 0)
        return broken("a block table is not a \"mish\" table");
    const std::uint64_t first = be(m + 8, 8);
    const std::uint64_t dataOffset = be(m + 24, 8);
    const std::uint64_t count = be(m + 200, 4);
    if (count > kMaxChunks || count > (mish.size() - kMishHeader) / kChunkEntry)
        return broken("a block table is cut short");
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t *e = m + kMishHeader + i * kChunkEntry;
        const std::uint32_t type = std::uint32_t(be(e, 4));
        DmgChunk c;
        switch (type) {
        case 0x00000000: c.kind = DmgChunkKind::Zero; break;
        case 0x00000001: c.kind = DmgChunkKind::Raw; break;
        case 0x00000002: c.kind = DmgChunkKind::Ignore; break;
        case 0x80000005: c.kind = DmgChunkKind::Zlib; break;
        case 0x80000006: c.kind = DmgChunkKind::Bzip2; break;
        case 0x80000004: return broken("it is compressed with ADC, which cannot be read");
        case 0x80000007: return broken("it is compressed with LZFSE, which cannot be read");
        case 0x80000008: return broken("it is compressed with LZMA, which cannot be read");
        case 0x7FFFFFFE: continue; // a comment
        case 0xFFFFFFFF: return {}; // the table's end
        default: return broken("a chunk has the unknown type " + std::to_string(type));
        }
        const std::uint64_t sector = be(e + 8, 8), sectors = be(e + 16, 8);
        c.offset = be(e + 24, 8);
        c.length = be(e + 32, 8);
        if (first > kMaxSectors || sector > kMaxSectors || sectors > kMaxSectors || dataFork > fileSize
            || dataOffset > fileSize || c.offset > fileSize || c.length > fileSize)
            return broken("a chunk has an impossible size or place");
        c.sector = first + sector;
        c.sectors = sectors;
        c.offset += dataFork + dataOffset;
        const bool stored = c.kind != DmgChunkKind::Zero && c.kind != DmgChunkKind::Ignore;
        if (stored && c.offset + c.length > fileSize)
            return broken("the file is truncated");
        if (c.kind == DmgChunkKind::Raw && c.length != c.sectors * kDmgSectorSize)
            return broken("an uncompressed chunk's length does not match its sectors");
        if ((c.kind == DmgChunkKind::Zlib || c.kind == DmgChunkKind::Bzip2)
            && (c.sectors * kDmgSectorSize > kDmgMaxChunkBytes || c.length > kDmgMaxChunkBytes))
            return broken("a compressed chunk is too large");
        if (c.sectors > 0)
            tables.chunks.push_back(c);
        if (tables.chunks.size() > kMaxChunks)
            return broken("it has too many chunks");
    }
    return {};
}

} // namespace

bool hasDmgTrailer(const std::uint8_t (&trailer)[kDmgTrailerSize])
{
    return std::memcmp(trailer, "koly", 4) == 0;
}

Result<DmgXmlPlace> dmgXmlPlace(const std::uint8_t (&trailer)[kDmgTrailerSize], std::uint64_t fileSize)
{
    DmgXmlPlace place{be(trailer + 216, 8), be(trailer + 224, 8)};
    if (place.length == 0)
        return broken("it has no XML table (an old kind of DMG)");
    if (place.length > kMaxXmlBytes || place.offset > fileSize || place.length > fileSize - place.offset)
        return broken("its XML table lies outside the file");
    return place;
}

Result<DmgTables> parseDmgTables(const std::uint8_t (&trailer)[kDmgTrailerSize], const std::string &plist,
                                 std::uint64_t fileSize)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(plist.data(), plist.size(), pugi::parse_default, pugi::encoding_utf8))
        return broken("its XML table is not XML");
    const pugi::xml_node blkx = valueOf(valueOf(doc.child("plist").child("dict"), "resource-fork"), "blkx");
    if (std::strcmp(blkx.name(), "array") != 0)
        return broken("its XML table has no \"blkx\" list");
    DmgTables tables;
    const std::uint64_t dataFork = be(trailer + 24, 8);
    for (pugi::xml_node entry = blkx.child("dict"); entry; entry = entry.next_sibling("dict")) {
        std::string mish;
        if (!decodeBase64(valueOf(entry, "Data").child_value(), mish))
            return broken("a block table is not base64");
        if (auto r = addChunks(mish, dataFork, fileSize, tables); !r)
            return r.error();
    }
    std::sort(tables.chunks.begin(), tables.chunks.end(),
              [](const DmgChunk &a, const DmgChunk &b) { return a.sector < b.sector; });
    std::uint64_t next = 0;
    for (const DmgChunk &c : tables.chunks) {
        if (c.sector != next)
            return broken(c.sector < next ? "two chunks hold the same sectors" : "its tables leave sectors out");
        next = c.sector + c.sectors;
    }
    const std::uint64_t declared = be(trailer + 492, 8);
    if (next == 0 || (declared != 0 && declared != next))
        return broken("its tables do not cover the disc");
    if (next > kMaxSectors)
        return broken("the disc is too large");
    tables.sectors = next;
    return tables;
}

} // namespace corvanth::engine::image
