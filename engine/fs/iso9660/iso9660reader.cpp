/*
 * Opens the ISO 9660 tree of a session. open scans the volume descriptors from the session start
 * and returns null unless a primary one is found. Otherwise the private constructor builds a
 * volume reader at that descriptor's block with ISO 9660 name style.
 */
#include "engine/fs/iso9660/iso9660reader.h"

namespace corvanth::engine {

Iso9660Reader::Iso9660Reader(std::shared_ptr<BlockSource> source, std::uint64_t descriptorLba)
    : m_volume(std::move(source), descriptorLba, iso::NameStyle::Iso9660)
{
}

std::unique_ptr<Iso9660Reader> Iso9660Reader::open(std::shared_ptr<BlockSource> source, std::uint64_t sessionStart)
{
    const auto scan = iso::scanDescriptors(*source, sessionStart);
    if (!scan.primary)
        return nullptr;
    return std::unique_ptr<Iso9660Reader>(new Iso9660Reader(std::move(source), *scan.primary));
}

} // namespace corvanth::engine
