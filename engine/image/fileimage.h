#pragma once
// The common part of the readers whose sectors lie uncompressed in one data
// file (NRG, CloneCD, plain dumps): the file, its size, and reading a track's
// sectors at `offset + (lba - heldStart) * fileSectorSize`, converted to the
// track's mode when the file stores more per sector (subchannel data after
// each sector is dropped) or cooked MODE2 form 1 sectors (2048 bytes, built
// into whole sectors, on as many threads as the system gives).
//
// Threads: one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/cd/sectorbuilders.h"
#include "engine/image/sourceimage.h"

namespace corvanth::engine::image {

class FileImage : public SourceImage {
public:
    ~FileImage() override;

    Result<void> readSectors(const ImageTrack &track, int64_t lba, std::size_t count, std::uint8_t *out) override;

    // Whether sectors of fileSectorSize bytes can be delivered as `mode`.
    static bool convertible(std::size_t fileSectorSize, cd::TrackMode mode);

protected:
    // Opens the data file; an error for a missing or unreadable one.
    Result<void> openData(const std::string &path);
    // Reads exactly `size` bytes at `offset`; false when the file is shorter.
    bool readAt(std::uint64_t offset, std::size_t size, void *out) const;
    const std::string &dataPath() const { return m_path; }
    std::uint64_t dataSize() const { return m_size; }

private:
    std::string m_path;
    std::uint64_t m_size = 0;
    int m_fd = -1;
    cd::SectorBuilders m_builders;
};

// A reader's answer for an image whose open(path) says false for "not my
// format" (see OpenResult).
template <class Image>
OpenResult openFileImage(const std::string &path)
{
    auto image = std::make_unique<Image>();
    auto opened = image->open(path);
    if (!opened)
        return opened.error();
    if (!opened.value())
        return std::unique_ptr<SourceImage>();
    return std::unique_ptr<SourceImage>(std::move(image));
}

} // namespace corvanth::engine::image
