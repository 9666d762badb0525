// Source images as the image burner opens them: DMG, NRG, CloneCD and plain
// dumps, their tracks and their sectors, and a data image's file systems
// measured against its file, as the image burner checks a plain image for
// being cut short. The first byte picks the form: even means one image file
// of the rest; odd means a CloneCD pair, the sheet and the image file split
// at the first line "----".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/image/imagedatastream.h"
#include "engine/image/sourceimage.h"
#include "engine/reader/recordedextent.h"

namespace {

using namespace corvanth::engine;

bool writeFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

// Reads a few sectors at both ends of every track, and a MODE1 track as the
// 2048-byte stream a DVD burn takes.
void readTracks(std::unique_ptr<image::SourceImage> source)
{
    const std::vector<image::ImageTrack> tracks = source->tracks();
    std::shared_ptr<image::SourceImage> shared = std::move(source);
    std::vector<std::uint8_t> buf;
    for (const image::ImageTrack &t : tracks) {
        const int64_t held = t.pregap + t.length;
        if (held <= 0)
            continue;
        const std::size_t count = std::size_t(std::min<int64_t>(held, 4));
        buf.resize(count * cd::sourceSectorSize(t.mode));
        (void)shared->readSectors(t, t.heldStart(), count, buf.data());
        (void)shared->readSectors(t, t.end() - 1, 1, buf.data());
        if ((t.mode == cd::TrackMode::Mode1 || t.mode == cd::TrackMode::Mode1Raw) && t.length > 0) {
            auto stream = image::imageDataStream(shared, t, std::min<int64_t>(t.length, 8));
            std::vector<std::uint8_t> data(8 * 2048);
            while (stream->read(data.data(), 3) > 0) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvanth-fuzzimage-XXXXXX";
    if (!::mkdtemp(dir.data()))
        return 0;
    const std::string img = dir + "/image.img", ccd = dir + "/image.ccd";
    const std::uint8_t *body = data + 1;
    const std::size_t bodySize = size - 1;
    std::size_t imageBytes = bodySize;
    bool imageWritten = false;
    if (data[0] % 2 == 0) {
        imageWritten = writeFile(img, body, bodySize);
    } else {
        const std::string text(reinterpret_cast<const char *>(body), bodySize);
        const std::size_t split = text.find("\n----\n");
        const std::size_t sheetEnd = split == std::string::npos ? bodySize : split + 1;
        const std::size_t imageAt = split == std::string::npos ? bodySize : split + 6;
        writeFile(ccd, body, sheetEnd);
        imageWritten = writeFile(img, body + imageAt, bodySize - imageAt);
        imageBytes = bodySize - imageAt;
    }
    if (auto opened = image::openSourceImage(img); opened && *opened)
        readTracks(std::move(*opened));
    // The measure counts whole blocks of the file, and records nothing
    // without a file system.
    const DataImageExtent extent = dataImageExtent(img);
    if (imageWritten && (extent.sectors != imageBytes / 2048 || (!extent.fileSystem && extent.recordedSectors != 0)))
        std::abort();
    ::unlink(ccd.c_str());
    ::unlink(img.c_str());
    ::rmdir(dir.c_str());
    return 0;
}
