/*
 * Opens a session's Joliet tree. open() scans the volume descriptors and returns null when none is
 * Joliet; otherwise it reads from that descriptor with Joliet name decoding.
 */
#include "engine/fs/joliet/jolietreader.h"

namespace corvanth::engine {

JolietReader::JolietReader(std::shared_ptr<BlockSource> source, std::uint64_t descriptorLba)
    : m_volume(std::move(source), descriptorLba, iso::NameStyle::Joliet)
{
}

std::unique_ptr<JolietReader> JolietReader::open(std::shared_ptr<BlockSource> source, std::uint64_t sessionStart)
{
    const auto scan = iso::scanDescriptors(*source, sessionStart);
    if (!scan.joliet)
        return nullptr;
    return std::unique_ptr<JolietReader>(new JolietReader(std::move(source), *scan.joliet));
}

} // namespace corvanth::engine
