#pragma once
// What a per-file-system reader (ISO 9660, Joliet, UDF) offers the session
// reader. A reader is made for one BlockSource and session start and is used
// from one thread.

#include <memory>
#include <string>

#include "engine/base/result.h"
#include "engine/fs/common/fsnode.h"

namespace corvanth::engine {

enum FileSystemFlag : unsigned {
    FsIso9660 = 1u << 0,
    FsJoliet = 1u << 1,
    FsUdf = 1u << 2,
    FsElTorito = 1u << 3,
    FsRockRidge = 1u << 4, // Rock Ridge on the ISO 9660 tree (its reader then gives POSIX names)
};

class FileSystemReader {
public:
    virtual ~FileSystemReader() = default;

    // The volume label as recorded (trailing padding removed).
    virtual std::string volumeLabel() const = 0;
    // The whole tree from the root (the root's name is empty).
    virtual Result<FsNode> readTree() = 0;
};

} // namespace corvanth::engine
