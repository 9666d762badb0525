#include "engine/fs/udf/udfdescriptors.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udftag.h"

namespace corvanth::engine::udf {

namespace {

// OS class UNIX, OS identifier Linux, as recorded in UDF and implementation ids.
constexpr uint8_t osClassUnix = 4;
constexpr uint8_t osIdLinux = 5;
constexpr std::string_view implementationName = "*Corvanth";

void putBlob(std::span<uint8_t> b, size_t off, const std::vector<uint8_t>& v)
{
    std::memcpy(b.data() + off, v.data(), v.size());
}

void putIdent(std::span<uint8_t> b, size_t off, std::string_view ident)
{
    std::memset(b.data() + off, 0, 32);
    std::memcpy(b.data() + off + 1, ident.data(), std::min<size_t>(ident.size(), 23));
}

void putTime(std::span<uint8_t> b, size_t off, const UdfTime& t)
{
    encodeTimestamp(b.subspan(off, timestampSize), t);
}

} // namespace

void putLongAd(std::span<uint8_t> b, size_t off, const LongAd& ad, bool withUniqueId)
{
    put32(b, off, ad.length | (uint32_t(ad.type) << 30));
    put32(b, off + 4, ad.block);
    put16(b, off + 8, ad.partition);
    std::memset(b.data() + off + 10, 0, 6);
    if (withUniqueId)
        put32(b, off + 12, ad.uniqueId); // after the two flag bytes
}

LongAd getLongAd(std::span<const uint8_t> b, size_t off)
{
    LongAd ad;
    const uint32_t raw = get32(b, off);
    ad.length = raw & 0x3FFFFFFF;
    ad.type = ExtentType(raw >> 30);
    ad.block = get32(b, off + 4);
    ad.partition = get16(b, off + 8);
    ad.uniqueId = get32(b, off + 12);
    return ad;
}

void putShortAd(std::span<uint8_t> b, size_t off, const ShortAd& ad)
{
    put32(b, off, ad.length | (uint32_t(ad.type) << 30));
    put32(b, off + 4, ad.block);
}

ShortAd getShortAd(std::span<const uint8_t> b, size_t off)
{
    ShortAd ad;
    const uint32_t raw = get32(b, off);
    ad.length = raw & 0x3FFFFFFF;
    ad.type = ExtentType(raw >> 30);
    ad.block = get32(b, off + 4);
    return ad;
}

void putExtentAd(std::span<uint8_t> b, size_t off, uint32_t length, uint32_t location)
{
    put32(b, off, length);
    put32(b, off + 4, location);
}

void putDomainId(std::span<uint8_t> b, size_t off, uint16_t revision)
{
    putIdent(b, off, "*OSTA UDF Compliant");
    put16(b, off + 24, revision);
    put8(b, off + 26, 0); // domain flags: no hard or soft write protection
}

void putUdfId(std::span<uint8_t> b, size_t off, std::string_view ident, uint16_t revision)
{
    putIdent(b, off, ident);
    put16(b, off + 24, revision);
    put8(b, off + 26, osClassUnix);
    put8(b, off + 27, osIdLinux);
}

void putImplementationId(std::span<uint8_t> b, size_t off)
{
    putIdent(b, off, implementationName);
    put8(b, off + 24, osClassUnix);
    put8(b, off + 25, osIdLinux);
}

void putPlainId(std::span<uint8_t> b, size_t off, std::string_view ident) { putIdent(b, off, ident); }

std::string regIdText(std::span<const uint8_t> b, size_t off)
{
    std::string s(reinterpret_cast<const char*>(b.data() + off + 1), 23);
    s.resize(std::strlen(s.c_str()));
    return s;
}

void buildVolumeStructure(Block& b, std::string_view ident)
{
    b.fill(0);
    b[0] = 0;
    std::memcpy(b.data() + 1, ident.data(), 5);
    b[6] = 1;
}

void buildAnchor(Block& b, uint32_t location, uint16_t tagVersion, uint32_t mainVds,
                 uint32_t reserveVds, uint32_t vdsLength)
{
    b.fill(0);
    putExtentAd(b, 16, vdsLength * blockSize, mainVds);
    putExtentAd(b, 24, vdsLength * blockSize, reserveVds);
    finishTag(std::span(b).first(512), tagAnchor, tagVersion, location);
}

void buildPrimaryVolume(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                        const VolumeText& text)
{
    b.fill(0);
    put32(b, 16, seq);
    put32(b, 20, 0);
    putBlob(b, 24, makeDString(text.label, 32));
    put16(b, 56, 1);
    put16(b, 58, 1);
    put16(b, 60, 2); // interchange level: single volume
    put16(b, 62, 2);
    put32(b, 64, 1); // character set list: CS0
    put32(b, 68, 1);
    putBlob(b, 72, makeDString(text.volumeSetId, 128));
    putBlob(b, 200, ostaCs0Charspec());
    putBlob(b, 264, ostaCs0Charspec());
    putImplementationId(b, 344); // application identifier
    putTime(b, 376, text.recorded);
    putImplementationId(b, 388);
    finishTag(std::span(b).first(512), tagPrimaryVolume, rt.tagVersion, location);
}

void buildImplementationUse(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                            const VolumeText& text)
{
    b.fill(0);
    put32(b, 16, seq);
    putUdfId(b, 20, "*UDF LV Info", rt.revision);
    putBlob(b, 52, ostaCs0Charspec());
    putBlob(b, 116, makeDString(text.label, 128));
    putImplementationId(b, 352);
    finishTag(std::span(b).first(512), tagImplementationUse, rt.tagVersion, location);
}

void buildPartition(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                    uint32_t start, uint32_t length, uint32_t accessType)
{
    b.fill(0);
    put32(b, 16, seq);
    put16(b, 20, 1); // allocated
    put16(b, 22, 0); // partition number
    putPlainId(b, 24, rt.nsr03 ? "+NSR03" : "+NSR02");
    // Partition header (contents use): no space tables, the volume is not
    // meant to be allocated from.
    put32(b, 184, accessType);
    put32(b, 188, start);
    put32(b, 192, length);
    putImplementationId(b, 196);
    finishTag(std::span(b).first(512), tagPartition, rt.tagVersion, location);
}

void buildUnallocatedSpace(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq)
{
    b.fill(0);
    put32(b, 16, seq);
    put32(b, 20, 0);
    finishTag(std::span(b).first(24), tagUnallocatedSpace, rt.tagVersion, location);
}

void buildTerminating(Block& b, uint32_t location, uint16_t tagVersion)
{
    b.fill(0);
    finishTag(std::span(b).first(512), tagTerminating, tagVersion, location);
}

std::vector<uint8_t> physicalMap()
{
    std::vector<uint8_t> m(6, 0);
    m[0] = 1;
    m[1] = 6;
    put16(m, 2, 1); // volume sequence number
    put16(m, 4, 0); // partition number
    return m;
}

std::vector<uint8_t> virtualMap(uint16_t revision)
{
    std::vector<uint8_t> m(64, 0);
    m[0] = 2;
    m[1] = 64;
    putUdfId(m, 4, "*UDF Virtual Partition", revision);
    put16(m, 36, 1);
    put16(m, 38, 0);
    return m;
}

std::vector<uint8_t> sparableMap(uint16_t revision, uint16_t packetLength,
                                 const std::vector<uint32_t>& tableLocations, uint32_t tableSize)
{
    std::vector<uint8_t> m(64, 0);
    m[0] = 2;
    m[1] = 64;
    putUdfId(m, 4, "*UDF Sparable Partition", revision);
    put16(m, 36, 1);
    put16(m, 38, 0);
    put16(m, 40, packetLength);
    put8(m, 42, uint8_t(tableLocations.size()));
    put32(m, 44, tableSize);
    for (size_t i = 0; i < tableLocations.size() && i < 4; ++i)
        put32(m, 48 + 4 * i, tableLocations[i]);
    return m;
}

std::vector<uint8_t> metadataMap(uint16_t revision, uint32_t fileLocation, uint32_t mirrorLocation,
                                 uint32_t allocationUnit, uint16_t alignmentUnit, bool duplicated)
{
    std::vector<uint8_t> m(64, 0);
    m[0] = 2;
    m[1] = 64;
    putUdfId(m, 4, "*UDF Metadata Partition", revision);
    put16(m, 36, 1);
    put16(m, 38, 0);
    put32(m, 40, fileLocation);
    put32(m, 44, mirrorLocation);
    put32(m, 48, 0xFFFFFFFF); // no bitmap file: the volume is read-only
    put32(m, 52, allocationUnit);
    put16(m, 56, alignmentUnit);
    put8(m, 58, duplicated ? 1 : 0);
    return m;
}

void buildLogicalVolume(Block& b, uint32_t location, const RevisionTraits& rt, uint32_t seq,
                        const VolumeText& text, const LongAd& fileSet,
                        const std::vector<std::vector<uint8_t>>& maps, uint32_t integrityStart,
                        uint32_t integrityLength)
{
    b.fill(0);
    put32(b, 16, seq);
    putBlob(b, 20, ostaCs0Charspec());
    putBlob(b, 84, makeDString(text.label, 128));
    put32(b, 212, blockSize);
    putDomainId(b, 216, rt.revision);
    putLongAd(b, 248, fileSet);
    uint32_t mapBytes = 0;
    for (const auto& m : maps) {
        putBlob(b, 440 + mapBytes, m);
        mapBytes += uint32_t(m.size());
    }
    put32(b, 264, mapBytes);
    put32(b, 268, uint32_t(maps.size()));
    putImplementationId(b, 272);
    putExtentAd(b, 432, integrityLength * blockSize, integrityStart);
    finishTag(std::span(b).first(440 + mapBytes), tagLogicalVolume, rt.tagVersion, location);
}

void buildLogicalVolumeIntegrity(Block& b, uint32_t location, const RevisionTraits& rt,
                                 const IntegrityInfo& info)
{
    b.fill(0);
    putTime(b, 16, info.recorded);
    put32(b, 28, 1); // close: the volume is consistent
    put64(b, 40, info.nextUniqueId);
    const auto n = uint32_t(info.size.size());
    put32(b, 72, n);
    put32(b, 76, 46);
    for (uint32_t i = 0; i < n; ++i) {
        put32(b, 80 + 4 * i, info.freeSpace[i]);
        put32(b, 80 + 4 * n + 4 * i, info.size[i]);
    }
    const size_t iu = 80 + 8 * n;
    putImplementationId(b, iu);
    put32(b, iu + 32, info.files);
    put32(b, iu + 36, info.directories);
    put16(b, iu + 40, info.minRead);
    put16(b, iu + 42, info.minWrite);
    put16(b, iu + 44, info.maxWrite);
    finishTag(std::span(b).first(iu + 46), tagLogicalVolumeIntegrity, rt.tagVersion, location);
}

void buildFileSet(Block& b, uint32_t location, const RevisionTraits& rt, const VolumeText& text,
                  const LongAd& root)
{
    b.fill(0);
    putTime(b, 16, text.recorded);
    put16(b, 28, 3);
    put16(b, 30, 3);
    put32(b, 32, 1);
    put32(b, 36, 1);
    putBlob(b, 48, ostaCs0Charspec());
    putBlob(b, 112, makeDString(text.label, 128));
    putBlob(b, 240, ostaCs0Charspec());
    putBlob(b, 304, makeDString(text.label, 32));
    putLongAd(b, 400, root);
    putDomainId(b, 416, rt.revision);
    finishTag(std::span(b).first(512), tagFileSet, rt.tagVersion, location);
}

bool buildFileEntry(Block& b, uint32_t location, const RevisionTraits& rt,
                    const FileEntryInfo& info)
{
    b.fill(0);
    const bool ext = rt.extendedEntries;
    const size_t fixed = ext ? 216 : 176;
    if (fixed + info.allocation.size() > blockSize)
        return false;
    // ICB tag: strategy 4, one entry, no parent link.
    put16(b, 20, 4);
    put16(b, 24, 1);
    put8(b, 27, info.fileType);
    put16(b, 34, info.longAds ? 1 : 0);
    put32(b, 36, 0xFFFFFFFF); // owner and group not recorded
    put32(b, 40, 0xFFFFFFFF);
    // Read (and search, for folders) for owner, group and others.
    const uint32_t perm = info.fileType == ftDirectory ? 0x5 : 0x4;
    put32(b, 44, perm | (perm << 5) | (perm << 10));
    put16(b, 48, info.linkCount);
    put64(b, 56, info.informationLength);
    if (ext) {
        put64(b, 64, info.informationLength);
        put64(b, 72, info.blocksRecorded);
        putTime(b, 80, info.accessed);
        putTime(b, 92, info.modified);
        putTime(b, 104, info.created);
        putTime(b, 116, info.modified);
        put32(b, 128, 1);
        putImplementationId(b, 168);
        put64(b, 200, info.uniqueId);
        put32(b, 208, 0);
        put32(b, 212, uint32_t(info.allocation.size()));
    } else {
        put64(b, 64, info.blocksRecorded);
        putTime(b, 72, info.accessed);
        putTime(b, 84, info.modified);
        putTime(b, 96, info.modified);
        put32(b, 108, 1);
        putImplementationId(b, 128);
        put64(b, 160, info.uniqueId);
        put32(b, 168, 0);
        put32(b, 172, uint32_t(info.allocation.size()));
    }
    std::memcpy(b.data() + fixed, info.allocation.data(), info.allocation.size());
    finishTag(std::span(b).first(fixed + info.allocation.size()),
              ext ? tagExtendedFileEntry : tagFileEntry, rt.tagVersion, location);
    return true;
}

void appendFileIdentifier(std::vector<uint8_t>& out, uint32_t location, const RevisionTraits& rt,
                          uint8_t characteristics, const LongAd& icb,
                          const std::vector<uint8_t>& name)
{
    const size_t start = out.size();
    const uint32_t size = fileIdentifierSize(uint32_t(name.size()));
    out.resize(start + size, 0);
    std::span<uint8_t> d(out.data() + start, size);
    put16(d, 16, 1);
    put8(d, 18, characteristics);
    put8(d, 19, uint8_t(name.size()));
    putLongAd(d, 20, icb, rt.revision >= 0x0200);
    put16(d, 36, 0);
    std::memcpy(d.data() + 38, name.data(), name.size());
    finishTag(d, tagFileIdentifier, rt.tagVersion, location);
}

} // namespace corvanth::engine::udf
