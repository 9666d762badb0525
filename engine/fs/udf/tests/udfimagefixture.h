#pragma once

// Helpers for UDF image tests: a temporary source folder, a project built
// from it, an image written through the layout engine, and the independent
// tools run over the result.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/imaging/imagebuilder.h"
#include "engine/layout/imageoptions.h"
#include "engine/project/projecttree.h"
#include "engine/base/result.h"
#include "engine/stream/blocksource.h"

namespace udftest {

namespace fs = std::filesystem;

// A fresh folder under the system temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Writes `bytes` to path (parents created).
void writeFile(const fs::path& path, const std::string& bytes);
std::string readFile(const fs::path& path);

// Adds every file and folder below `source` to the project under `folder`.
void addTree(corvanth::engine::ProjectTree& tree, const fs::path& source, const std::string& folder = "\\");

// Builds the image of tree as the engine does (ImageBuilder) and writes it to
// path, sparse where the image is zero. Returns its size in blocks.
corvanth::engine::Result<std::uint64_t> writeImage(const corvanth::engine::ProjectTree& tree,
                                                   const corvanth::engine::ImageOptions& options,
                                                   const fs::path& path);
// The same for a builder already set up (an arranged project's order, say).
corvanth::engine::Result<std::uint64_t> writeImage(corvanth::engine::ImageBuilder& builder, const fs::path& path);

// The image at path as a block source; null when it cannot be opened.
std::shared_ptr<corvanth::engine::BlockSource> openImage(const fs::path& image);

// Runs a shell command; returns its exit status and fills output with
// stdout and stderr.
int run(const std::string& command, std::string& output);
bool haveTool(const std::string& name);

// Compares every file and folder below a with those below b: names, sizes,
// bytes. Returns a description of the first difference, empty when equal.
std::string compareTrees(const fs::path& a, const fs::path& b);

} // namespace udftest
