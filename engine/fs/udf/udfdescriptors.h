#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Pieces every UDF descriptor is made of: blocks, allocation descriptors and
// entity identifiers. Offsets follow ECMA-167 (3rd edition) as profiled by
// OSTA UDF.
namespace corvanth::engine::udf {

constexpr uint32_t blockSize = 2048;
using Block = std::array<uint8_t, blockSize>;

// Allocation descriptor extent types (top two bits of the length field).
enum class ExtentType : uint32_t {
    Recorded = 0,
    Allocated = 1,         // allocated but not recorded: reads as zeros
    NotAllocated = 2,      // a hole: reads as zeros
    NextExtent = 3,
};

struct LongAd {
    uint32_t length = 0; // bytes, without the type bits
    ExtentType type = ExtentType::Recorded;
    uint32_t block = 0;
    uint16_t partition = 0;
    // Implementation use of a long_ad inside a file identifier: from UDF 2.00
    // on it carries the low 32 bits of the file's unique id.
    uint32_t uniqueId = 0;
};

struct ShortAd {
    uint32_t length = 0;
    ExtentType type = ExtentType::Recorded;
    uint32_t block = 0;
};

void putLongAd(std::span<uint8_t> b, size_t off, const LongAd& ad, bool withUniqueId = false);
LongAd getLongAd(std::span<const uint8_t> b, size_t off);
void putShortAd(std::span<uint8_t> b, size_t off, const ShortAd& ad);
ShortAd getShortAd(std::span<const uint8_t> b, size_t off);
void putExtentAd(std::span<uint8_t> b, size_t off, uint32_t length, uint32_t location);

// Entity identifiers (regid). The suffix forms differ: domain ids carry the
// revision and domain flags, UDF ids the revision and the OS, implementation
// ids the OS.
void putDomainId(std::span<uint8_t> b, size_t off, uint16_t revision);
void putUdfId(std::span<uint8_t> b, size_t off, std::string_view ident, uint16_t revision);
void putImplementationId(std::span<uint8_t> b, size_t off);
void putPlainId(std::span<uint8_t> b, size_t off, std::string_view ident);
std::string regIdText(std::span<const uint8_t> b, size_t off);

} // namespace corvanth::engine::udf
