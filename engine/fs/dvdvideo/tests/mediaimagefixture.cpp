/*
 * Test helpers that write an arranged media project's image through ImageBuilder and
 * udftest::writeImage, list a folder's child names as read back, and hash bytes with 64-bit FNV-1a
 * in the same 16-digit hex form the dvdreadcheck program prints.
 */
#include "mediaimagefixture.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "../../udf/tests/udfimagefixture.h"
#include "engine/imaging/imagebuilder.h"

using namespace corvanth::engine;

namespace mediatest {

Result<std::uint64_t> writeArranged(const media::ArrangedProject &project, const ImageOptions &options,
                                    const fs::path &path)
{
    // Works on a copy so the caller's options stay unchanged; a placeFile set by the project
    // replaces the caller's.
    ImageOptions o = options;
    if (project.placeFile)
        o.placeFile = project.placeFile;
    ImageBuilder builder(*project.tree, o, project.order);
    return udftest::writeImage(builder, path);
}

std::vector<std::string> namesOf(const FsNode &folder)
{
    std::vector<std::string> out;
    for (const auto &c : folder.children)
        out.push_back(c.name);
    return out;
}

std::string fnv64(const std::string &bytes)
{
    std::uint64_t sum = 1469598103934665603ull;
    for (unsigned char c : bytes)
        sum = (sum ^ c) * 1099511628211ull;
    // Sixteen hex digits plus the terminator; the zero padding makes a sum of 0xab print as
    // 00000000000000ab, as the C program prints it.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, sum);
    return text;
}

} // namespace mediatest
