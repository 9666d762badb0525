#pragma once
// Fixtures for the image readers: a temporary folder, files written from
// bytes, and sector contents that depend on their address, so a sector read
// from the wrong place shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/sourceimage.h"
#include "imagebytes.h"

namespace corvanth::engine::image::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "imgtestXXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The image at path, or null with the reason as a test failure.
inline std::unique_ptr<SourceImage> openImage(const std::string &path)
{
    auto image = openSourceImage(path);
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error().text);
    return image.ok() ? std::move(image.value()) : nullptr;
}

// `count` sectors of a track from lba `from` on, as the reader delivers them.
inline Bytes readTrack(SourceImage &image, const ImageTrack &t, int64_t from, int64_t count)
{
    Bytes out(std::size_t(count) * cd::sourceSectorSize(t.mode));
    auto r = image.readSectors(t, from, std::size_t(count), out.data());
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text);
    return out;
}

} // namespace corvanth::engine::image::test
