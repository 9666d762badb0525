/*
 * Encodes and decodes the shared UDF building blocks through the little-endian put/get helpers:
 * long, short and extent allocation descriptors, and entity identifiers. Allocation descriptor
 * lengths pack the extent type into the top two bits of a 32-bit word, so only 30 bits are left
 * for the length. Entity identifiers occupy 32 bytes: a flags byte, up to 23 identifier bytes, and
 * an 8-byte suffix whose layout depends on the identifier kind.
 */
#include "engine/fs/udf/udfdescriptors.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udftag.h"

namespace corvanth::engine::udf {

namespace {

// OS class UNIX, OS identifier Linux, as recorded in UDF and implementation ids.
constexpr uint8_t osClassUnix = 4;
constexpr uint8_t osIdLinux = 5;
constexpr std::string_view implementationName = "*Corvanth";

void putIdent(std::span<uint8_t> b, size_t off, std::string_view ident)
{
    // Clearing all 32 bytes first leaves the flags byte and unused suffix bytes zero and pads
    // short identifiers. Identifiers longer than 23 bytes are cut off.
    std::memset(b.data() + off, 0, 32);
    std::memcpy(b.data() + off + 1, ident.data(), std::min<size_t>(ident.size(), 23));
}

} // namespace

void putLongAd(std::span<uint8_t> b, size_t off, const LongAd& ad, bool withUniqueId)
{
    // The length must fit in 30 bits, or its upper bits would overwrite the type. An Allocated
    // extent of 4096 bytes encodes as 0x40001000.
    put32(b, off, ad.length | (uint32_t(ad.type) << 30));
    put32(b, off + 4, ad.block);
    put16(b, off + 8, ad.partition);
    // Zeroes the six implementation-use bytes, so the unique id is present only when asked for.
    std::memset(b.data() + off + 10, 0, 6);
    if (withUniqueId)
        put32(b, off + 12, ad.uniqueId); // after the two flag bytes
}

LongAd getLongAd(std::span<const uint8_t> b, size_t off)
{
    LongAd ad;
    const uint32_t raw = get32(b, off);
    // Masks off the type bits, leaving the byte length.
    ad.length = raw & 0x3FFFFFFF;
    ad.type = ExtentType(raw >> 30);
    ad.block = get32(b, off + 4);
    ad.partition = get16(b, off + 8);
    // Read unconditionally; it is zero when it was written without a unique id.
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
    // Returns empty when fewer than 24 bytes remain from off, the flags byte plus the identifier.
    if (off > b.size() || b.size() - off < 24)
        return {};
    std::string s(reinterpret_cast<const char*>(b.data() + off + 1), 23);
    // Cuts at the first zero byte, so the padding is dropped.
    s.resize(std::strlen(s.c_str()));
    return s;
}

} // namespace corvanth::engine::udf
