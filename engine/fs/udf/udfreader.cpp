/*
 * Turns one session's UDF file system into an FsNode tree. UdfReader::open builds a UdfVolumeMap;
 * readTree uses it to read the file set descriptor, take the root folder's ICB from byte 400, and
 * hand that entry to a TreeReader. TreeReader::fill walks each folder's file identifiers
 * recursively, reading every child's entry and mapping file data to absolute extents. One
 * TreeBudget per tree refuses folders whose blocks were already taken and caps the entry count. A
 * depth limit, a folder size limit and a running total of allocation extent blocks bound the work
 * on damaged media.
 */
#include "engine/fs/udf/udfreader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/fs/common/treebudget.h"
#include "engine/fs/udf/udfbytes.h"
#include "engine/fs/udf/udfentryreader.h"
#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udftag.h"
#include "engine/fs/udf/udfvolumemap.h"

namespace corvanth::engine::udf {

namespace {

// Guards against looping or absurd trees on damaged media.
constexpr int maxDepth = 512;
// Cap on a folder's claimed size (256 MiB), checked in directoryData before any of its blocks is
// read.
constexpr uint64_t maxDirectoryBytes = 256ull << 20;
// Allocation extent descriptors read in one tree: a file entry shared by
// many names (a hard link) is read once per name, so its chain would cost
// that many times over.
constexpr uint64_t maxChainBlocks = 1u << 16;

// Copies the fields one to one; milliseconds are whole microseconds divided by 1000, so 1999 µs
// becomes 1 ms.
CivilDateTime civil(const UdfTime& t)
{
    CivilDateTime c;
    c.year = t.year;
    c.month = t.month;
    c.day = t.day;
    c.hour = t.hour;
    c.minute = t.minute;
    c.second = t.second;
    c.millisecond = t.microsecond / 1000;
    return c;
}

// Damaged or inconsistent structures give errc::ReadFailed; valid but unhandled layouts use
// errc::UnsupportedFormat instead.
EngineError damaged(const std::string& what)
{
    return makeError(errc::ReadFailed, "UDF: " + what);
}

class TreeReader {
public:
    explicit TreeReader(const UdfVolumeMap& map) : m_map(map) {}

    // A folder's entry is taken before the folder is filled: a folder whose
    // entry, or any block of its records, was read for a folder before is a
    // loop or is shared, and refused. Addresses are absolute, as virtual and
    // metadata partitions can give one block several numbers.
    Result<void> takeFolderEntry(uint16_t partition, uint32_t block)
    {
        // The budget is keyed on the absolute LBA that m_map.lba gives, not on the
        // partition-relative number.
        uint64_t at = 0;
        if (!m_map.lba(partition, block, at))
            return damaged("folder entry outside the volume");
        // takeFolder returns an empty string on success, otherwise the refusal text used as the
        // error message.
        if (const std::string refused = m_budget.takeFolder(at, 1); !refused.empty())
            return damaged(refused);
        return {};
    }

    // Files get their recorded pieces mapped until entry.size bytes are covered; folders get their
    // identifiers parsed, and each child is read and filled at depth + 1 before it is appended.
    // The first error stops the walk, and the caller discards the partly filled tree.
    Result<void> fill(FsNode& node, const EntryInfo& entry, int depth)
    {
        node.size = entry.size;
        node.recorded = civil(entry.modified);
        // Rejected before any piece is mapped or any folder data is read.
        if (entry.size > m_map.source().blockCount() * blockSize)
            return damaged("larger than the medium: " + node.name);
        if (!node.isDir) {
            if (entry.isEmbedded && entry.size > 0)
                return makeError(errc::UnsupportedFormat,
                                 "UDF: file data inside its entry is not supported: " + node.name);
            // Pieces past the recorded size are ignored and the last one is trimmed: size 5000
            // with two 4096-byte pieces maps 4096 and then 904 bytes.
            uint64_t left = entry.size;
            for (const auto& p : entry.pieces) {
                if (left == 0)
                    break;
                if (!p.recorded)
                    return makeError(errc::UnsupportedFormat,
                                     "UDF: sparse files are not supported: " + node.name);
                const uint64_t take = std::min<uint64_t>(left, p.bytes);
                if (!m_map.mapExtent(p.partition, p.block, take, node.extents))
                    return damaged("file data outside the volume: " + node.name);
                left -= take;
            }
            if (left > 0)
                return damaged("file shorter than its recorded size: " + node.name);
            // Every extent counts against the same budget as names, so heavy fragmentation also
            // ends the read.
            if (!m_budget.takeEntries(node.extents.size()))
                return damaged(TreeBudget::tooManyEntries());
            return {};
        }
        // Only folders are depth-checked; a file at any depth ends the recursion anyway.
        if (depth > maxDepth)
            return damaged("folders nested too deeply");
        std::vector<uint8_t> data;
        if (auto r = directoryData(entry, data); !r)
            return r;
        size_t pos = 0;
        // 38 bytes is the fixed part of a file identifier descriptor; a shorter tail, such as
        // block padding, ends the loop.
        while (pos + 38 <= data.size()) {
            const std::span<const uint8_t> fid(data.data() + pos, data.size() - pos);
            if (verifyTag(fid) != tagFileIdentifier)
                return damaged("bad file identifier in " + node.name);
            // Characteristics at 18, name length at 19, ICB at 20, implementation-use length at
            // 36; the name follows the implementation-use bytes.
            const uint8_t fc = fid[18];
            const uint8_t nameLength = fid[19];
            const LongAd icb = getLongAd(fid, 20);
            const uint16_t iu = get16(fid, 36);
            // Padded to a multiple of 4: with no implementation use and a 9-byte name, 47 rounds
            // to 48.
            const size_t size = (38 + iu + nameLength + 3) & ~size_t(3);
            // Checked on the unpadded length, so padding may run past the end; pos then exceeds
            // the data and the loop ends.
            if (size_t(38) + iu + nameLength > fid.size())
                return damaged("truncated file identifier in " + node.name);
            pos += size;
            // The parent entry is skipped so the walk never climbs back up; deleted entries are
            // skipped.
            if (fc & (fcDeleted | fcParent))
                continue;
            FsNode child;
            // An unknown compression id decodes to an empty name.
            child.name = utf16ToUtf8(decodeCompressed(fid.data() + 38 + iu, nameLength));
            child.isDir = (fc & fcDirectory) != 0;
            child.hidden = (fc & fcHidden) != 0;
            // Each name counts, so a file entry reached under several names is charged once per
            // name.
            if (!m_budget.takeEntries(1))
                return damaged(TreeBudget::tooManyEntries());
            // Files may share an entry (hard links); folders may not.
            if (child.isDir)
                if (auto r = takeFolderEntry(icb.partition, icb.block); !r)
                    return r;
            EntryInfo info;
            if (!readEntry(m_map, icb.partition, icb.block, info))
                return damaged("unreadable file entry of " + child.name);
            // Summed over the whole tree, so a shared entry read under many names is charged every
            // time.
            m_chainBlocks += info.chainBlocks;
            if (m_chainBlocks > maxChainBlocks)
                return damaged("too many allocation extents in the tree");
            if (auto r = fill(child, info, depth + 1); !r)
                return r;
            node.children.push_back(std::move(child));
        }
        return {};
    }

private:
    // Embedded data is cut to the recorded size; otherwise each piece is mapped, its blocks taken
    // from the budget, then read block by block until entry.size bytes are gathered.
    Result<void> directoryData(const EntryInfo& entry, std::vector<uint8_t>& data)
    {
        if (entry.size > maxDirectoryBytes)
            return damaged("folder too large");
        if (entry.isEmbedded) {
            data = entry.embedded;
            data.resize(std::min<size_t>(data.size(), entry.size));
            return {};
        }
        // Grown as blocks arrive, not reserved: the size is only a claim.
        for (const auto& p : entry.pieces) {
            std::vector<Extent> runs;
            // Bytes still missing, capped at this piece: size 6000 with 4096 gathered and an
            // 8192-byte piece gives 1904.
            const uint64_t wanted = std::min<uint64_t>(p.bytes, entry.size - std::min<uint64_t>(entry.size, data.size()));
            if (wanted > 0 && !m_map.mapExtent(p.partition, p.block, wanted, runs))
                return damaged("folder outside the volume");
            // Rounded up to whole blocks, so 1904 bytes takes one; a block already taken by this
            // or another folder is refused.
            for (const Extent& run : runs)
                if (const std::string refused = m_budget.takeFolder(run.lba, (run.bytes + blockSize - 1) / blockSize);
                    !refused.empty())
                    return damaged(refused);
            // Stops at the end of the piece or once the recorded size is reached, whichever comes
            // first.
            for (uint32_t done = 0; done < p.bytes && data.size() < entry.size; done += blockSize) {
                Block b {};
                if (!m_map.read(p.partition, p.block + done / blockSize, b))
                    return damaged("unreadable folder block");
                // The smallest of a block, what is left of the piece, and what is left of the
                // folder.
                const size_t take = std::min<uint64_t>({ uint64_t(blockSize), uint64_t(p.bytes - done),
                                                         entry.size - data.size() });
                data.insert(data.end(), b.begin(), b.begin() + take);
            }
        }
        return {};
    }

    const UdfVolumeMap& m_map;
    // One budget per TreeReader, hence per readTree call.
    TreeBudget m_budget;
    uint64_t m_chainBlocks = 0;
};

} // namespace

UdfReader::UdfReader(std::unique_ptr<UdfVolumeMap> map) : m_map(std::move(map)) {}
UdfReader::~UdfReader() = default;

Result<std::unique_ptr<UdfReader>> UdfReader::open(std::shared_ptr<BlockSource> source,
                                                   std::uint64_t sessionStart)
{
    auto map = UdfVolumeMap::open(std::move(source), sessionStart);
    if (!map)
        return map.error();
    return std::unique_ptr<UdfReader>(new UdfReader(std::move(map.value())));
}

bool UdfReader::probe(BlockSource& source, std::uint64_t sessionStart)
{
    return UdfVolumeMap::probe(source, sessionStart);
}

std::unique_ptr<FileSystemReader> openUdfReader(std::shared_ptr<BlockSource> source,
                                                std::uint64_t sessionStart)
{
    // The error is dropped; callers only learn that no reader could be opened.
    auto reader = UdfReader::open(std::move(source), sessionStart);
    if (!reader)
        return nullptr;
    return std::move(reader.value());
}

std::string UdfReader::volumeLabel() const { return m_map->label(); }

std::uint16_t UdfReader::revision() const { return m_map->revision(); }

Result<FsNode> UdfReader::readTree()
{
    const LongAd& fsd = m_map->fileSet();
    Block b {};
    // Only the first 512 bytes carry the tag checked here.
    if (!m_map->read(fsd.partition, fsd.block, b) || verifyTag(std::span(b).first(512)) != tagFileSet)
        return damaged("file set descriptor unreadable");
    const LongAd root = getLongAd(b, 400);
    EntryInfo info;
    if (!readEntry(*m_map, root.partition, root.block, info))
        return damaged("root folder unreadable");
    FsNode node;
    node.isDir = true;
    TreeReader reader(*m_map);
    // The root is taken before filling, so a child that points back at the root is refused as a
    // loop.
    if (auto r = reader.takeFolderEntry(root.partition, root.block); !r)
        return r.error();
    if (auto r = reader.fill(node, info, 0); !r)
        return r.error();
    return node;
}

} // namespace corvanth::engine::udf
