#pragma once
// Reads one session of a medium or image: which file systems it holds, their
// labels, their trees, and the bytes of a listed file. Dispatches to the
// per-file-system readers. Holds the BlockSource shared, so content streams
// it hands out stay valid after the reader is gone. Nothing here throws: a
// medium that makes a reader fail in any way gives an error (or finds
// nothing). One thread at a time.

#include <memory>
#include <string>

#include "engine/fs/common/filesystemreader.h"
#include "engine/stream/blocksource.h"
#include "engine/stream/contentstream.h"

namespace corvanth::engine {

class SessionReader {
public:
    SessionReader(std::shared_ptr<BlockSource> source, std::uint64_t sessionStart);
    ~SessionReader();

    // FileSystemFlag bits of the file systems found (0 = none / unreadable).
    unsigned detect();
    bool has(FileSystemFlag fs) { return (detect() & fs) != 0; }

    // Label of one file system (empty when absent).
    std::string volumeLabel(FileSystemFlag fs);

    // Tree of one file system; errc::UnsupportedFormat when it is absent.
    Result<FsNode> readTree(FileSystemFlag fs);
    // Tree as an operating system would show it: UDF, else Joliet, else ISO
    // 9660 (with Rock Ridge names when present).
    Result<FsNode> readPreferredTree();
    FileSystemFlag preferred();

    // Bytes of a file listed by readTree().
    std::unique_ptr<ContentStream> openFile(const FsNode &file) const;

    // Volume space of the ISO 9660 primary descriptor (blocks, absolute end), 0 if none.
    std::uint64_t isoVolumeEnd();

private:
    unsigned detectNow();
    std::unique_ptr<FileSystemReader> &readerFor(FileSystemFlag fs);

    std::shared_ptr<BlockSource> m_source;
    std::uint64_t m_start;
    bool m_detected = false;
    unsigned m_found = 0;
    std::unique_ptr<FileSystemReader> m_iso, m_joliet, m_udf;
    std::unique_ptr<FileSystemReader> m_none; // what readerFor() gives for other flags
};

} // namespace corvanth::engine
