#pragma once
// Writing the images of arranged media projects in tests (read them back
// with udftest::openImage).

#include <filesystem>
#include <string>

#include "engine/fs/dvdvideo/arrangedproject.h"
#include "engine/layout/imageoptions.h"
#include "engine/fs/common/fsnode.h"

namespace mediatest {

namespace fs = std::filesystem;

// Builds the image of an arranged project (its tree and data order) into path.
corvanth::engine::Result<std::uint64_t> writeArranged(const corvanth::engine::media::ArrangedProject &project,
                                                      const corvanth::engine::ImageOptions &options,
                                                      const fs::path &path);

// Names of a folder's children in recorded order.
std::vector<std::string> namesOf(const corvanth::engine::FsNode &folder);

// FNV-1a of a byte string, as the C check programs print it.
std::string fnv64(const std::string &bytes);

} // namespace mediatest
