#pragma once
// Reads the ISO 9660 tree of a session: Rock Ridge names when the tree has
// them, else the names as recorded without the version suffix and the empty
// extension's dot. One thread at a time.

#include <memory>

#include "engine/fs/common/isovolumereader.h"
#include "engine/fs/common/filesystemreader.h"

namespace corvanth::engine {

class Iso9660Reader : public FileSystemReader {
public:
    // Null when the session holds no primary volume descriptor.
    static std::unique_ptr<Iso9660Reader> open(std::shared_ptr<BlockSource> source, std::uint64_t sessionStart);

    std::string volumeLabel() const override { return m_volume.volumeLabel(); }
    Result<FsNode> readTree() override { return m_volume.readTree(); }
    std::uint64_t volumeBlocks() const { return m_volume.volumeBlocks(); }
    bool rockRidge() const { return m_volume.rockRidge(); }

private:
    Iso9660Reader(std::shared_ptr<BlockSource> source, std::uint64_t descriptorLba);
    iso::IsoVolumeReader m_volume;
};

} // namespace corvanth::engine
