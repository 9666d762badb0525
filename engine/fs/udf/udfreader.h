#pragma once

#include <memory>
#include <string>

#include "engine/base/result.h"
#include "engine/fs/common/filesystemreader.h"
#include "engine/stream/blocksource.h"

// Reads the UDF file system of one session (revisions 1.02 to 2.60;
// physical, sparable, virtual and metadata partitions): the volume label and
// the tree with names, sizes, modification dates, hidden flags and the
// absolute extents of every file's data. One thread at a time.
namespace corvanth::engine::udf {

class UdfVolumeMap;

class UdfReader : public FileSystemReader {
public:
    ~UdfReader() override;

    // errc::UnsupportedFormat when the session has no readable UDF volume.
    static Result<std::unique_ptr<UdfReader>> open(std::shared_ptr<BlockSource> source,
                                                   std::uint64_t sessionStart);
    // Cheap check for detection: recognition sequence and anchor present.
    static bool probe(BlockSource& source, std::uint64_t sessionStart);

    std::string volumeLabel() const override;
    // Files recorded inside their file entry, or with unrecorded (sparse)
    // extents, cannot be described by extents alone and make readTree() fail
    // with errc::UnsupportedFormat rather than deliver wrong bytes.
    Result<FsNode> readTree() override;

    // The revision in the logical volume's domain id (e.g. 0x0250).
    std::uint16_t revision() const;

private:
    explicit UdfReader(std::unique_ptr<UdfVolumeMap> map);

    std::unique_ptr<UdfVolumeMap> m_map;
};

// The session reader's entry: the session's UDF reader, or null when the
// session holds no readable UDF volume.
std::unique_ptr<FileSystemReader> openUdfReader(std::shared_ptr<BlockSource> source,
                                                std::uint64_t sessionStart);

} // namespace corvanth::engine::udf
