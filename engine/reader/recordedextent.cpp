#include "engine/reader/recordedextent.h"

#include <algorithm>
#include <span>

#include "engine/fs/common/isobytes.h"
#include "engine/fs/common/isovolumereader.h"
#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udfdescriptors.h"
#include "engine/fs/udf/udftag.h"
#include "engine/stream/fileblocksource.h"

namespace corvanth::engine {

namespace {

// The descriptors of one sequence read at most (a sequence is 16 blocks
// long in practice).
constexpr std::uint64_t kMostSequenceBlocks = 64;
// Where UDF requires its first anchor, from the session's start.
constexpr std::uint64_t kAnchorBlock = 256;

bool readPresent(BlockSource &source, std::uint64_t lba, std::uint8_t *block)
{
    return lba < source.blockCount() && source.readBlock(lba, block);
}

// The end of an ISO 9660 volume whose descriptor lies at `lba`: its volume
// space, in blocks of its own logical size.
std::uint64_t isoVolumeEnd(BlockSource &source, std::uint64_t lba)
{
    std::uint8_t b[kBlockSize];
    if (!readPresent(source, lba, b))
        return 0;
    const std::uint64_t blocks = iso::get32le(b + 80);
    const std::uint16_t logical = iso::get16le(b + 128);
    // Only the sizes a disc can have; anything else is read as whole blocks.
    if (logical == 512 || logical == 1024)
        return (blocks * logical + kBlockSize - 1) / kBlockSize;
    return blocks;
}

// The end of a UDF volume descriptor sequence and of the partitions it
// describes, as far as its blocks are there to be read.
std::uint64_t udfSequenceEnd(BlockSource &source, std::uint32_t location, std::uint32_t bytes)
{
    const std::uint64_t blocks = (std::uint64_t(bytes) + kBlockSize - 1) / kBlockSize;
    std::uint64_t end = blocks ? std::uint64_t(location) + blocks : 0;
    udf::Block b {};
    for (std::uint64_t i = 0; i < std::min(blocks, kMostSequenceBlocks); ++i) {
        if (!readPresent(source, location + i, b.data()))
            break;
        const std::uint16_t tag = udf::verifyTag(b);
        if (tag == udf::tagTerminating || tag == 0)
            break;
        if (tag == udf::tagPartition) {
            const std::uint64_t start = udf::get32(b, 188), length = udf::get32(b, 192);
            end = std::max(end, start + length);
        }
    }
    return end;
}

std::uint64_t udfVolumeEnd(BlockSource &source, std::uint64_t sessionStart)
{
    // The anchor at block 256 is the one every reader looks for first.
    std::uint64_t end = sessionStart + kAnchorBlock + 1;
    udf::Block b {};
    if (!readPresent(source, sessionStart + kAnchorBlock, b.data())
        || udf::verifyTag(std::span(b).first(512)) != udf::tagAnchor)
        return end;
    const std::uint32_t mainLength = udf::get32(b, 16), mainLocation = udf::get32(b, 20);
    const std::uint32_t reserveLength = udf::get32(b, 24), reserveLocation = udf::get32(b, 28);
    end = std::max(end, udfSequenceEnd(source, mainLocation, mainLength));
    return std::max(end, udfSequenceEnd(source, reserveLocation, reserveLength));
}

} // namespace

std::uint64_t recordedVolumeEnd(BlockSource &source, std::uint64_t sessionStart)
{
    const iso::DescriptorScan scan = iso::scanDescriptors(source, sessionStart);
    std::uint64_t end = 0;
    if (scan.primary)
        end = std::max(end, isoVolumeEnd(source, *scan.primary));
    if (scan.joliet)
        end = std::max(end, isoVolumeEnd(source, *scan.joliet));
    if (scan.udfRecognition)
        end = std::max(end, udfVolumeEnd(source, sessionStart));
    return end;
}

DataImageExtent dataImageExtent(const std::string &path)
{
    DataImageExtent extent;
    auto source = FileBlockSource::open(path);
    if (!source)
        return extent;
    const iso::DescriptorScan scan = iso::scanDescriptors(**source, 0);
    extent.fileSystem = scan.primary || scan.udfRecognition;
    extent.sectors = (*source)->blockCount();
    if (extent.fileSystem)
        extent.recordedSectors = recordedVolumeEnd(**source, 0);
    return extent;
}

} // namespace corvanth::engine
