#pragma once
// Reads the Joliet tree of a session (UCS-2 names decoded to UTF-8, without
// a version suffix). One thread at a time.

#include <memory>

#include "engine/fs/common/isovolumereader.h"
#include "engine/fs/common/filesystemreader.h"

namespace corvanth::engine {

class JolietReader : public FileSystemReader {
public:
    // Null when the session holds no Joliet supplementary descriptor.
    static std::unique_ptr<JolietReader> open(std::shared_ptr<BlockSource> source, std::uint64_t sessionStart);

    std::string volumeLabel() const override { return m_volume.volumeLabel(); }
    Result<FsNode> readTree() override { return m_volume.readTree(); }

private:
    JolietReader(std::shared_ptr<BlockSource> source, std::uint64_t descriptorLba);
    iso::IsoVolumeReader m_volume;
};

} // namespace corvanth::engine
