#pragma once

#include <cstdint>

// What a UDF revision changes in the structures the writer records.
namespace corvanth::engine::udf {

struct RevisionTraits {
    uint16_t revision = 0x0102; // BCD-like number recorded in domain and UDF ids
    uint16_t tagVersion = 2;    // descriptor tag version: 2 for NSR02, 3 for NSR03
    bool nsr03 = false;         // volume recognition and partition contents "NSR03"
    // Extended file entries (ECMA-167 3rd edition, UDF 2.00 on). No revision
    // requires them for what this writer records, and several readers know
    // only plain file entries, so the writer leaves them off; the reader
    // accepts both.
    bool extendedEntries = false;
    bool metadataPartition = false; // file system structures in a metadata partition
    bool virtualFileEntry = false;  // the VAT is a file with its own header (2.00+)
};

constexpr RevisionTraits traitsFor(uint16_t revision)
{
    RevisionTraits t;
    t.revision = revision;
    t.nsr03 = revision >= 0x0200;
    t.tagVersion = t.nsr03 ? 3 : 2;
    t.metadataPartition = revision >= 0x0250;
    t.virtualFileEntry = revision >= 0x0200;
    return t;
}

} // namespace corvanth::engine::udf
