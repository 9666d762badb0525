/*
 * Finds the imported files whose extents reach past the new session's start, copies their bytes
 * into one temporary file and points each file at it. spoolImportedDataFrom first collects the
 * files with collectAtRisk, then copyInto writes them one after another at block boundaries and
 * records where each landed. Only after every copy succeeds is any node changed, so a failure or
 * cancel leaves the project as it was. The temporary file is unlinked at once and lives on through
 * the open block source shared by all the new content factories.
 */
#include "engine/reader/importspool.h"

#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/stream/extentcontentstream.h"
#include "engine/stream/fileblocksource.h"

namespace corvanth::engine {

namespace {

// Walks the whole tree depth first; only imported files are candidates.
void collectAtRisk(ProjectNode &folder, std::int64_t startLba, std::vector<ProjectNode *> &out)
{
    for (const auto &c : folder.children()) {
        if (c->isDir()) {
            collectAtRisk(*c, startLba, out);
            continue;
        }
        if (!c->isImported())
            continue;
        for (const Extent &e : c->imported().extents)
            if (std::int64_t(e.lba + (e.bytes + kBlockSize - 1) / kBlockSize) > startLba) {
                out.push_back(c.get());
                // One extent at risk is enough; the break keeps a file from being listed twice.
                break;
            }
    }
}

// Copies the files' bytes into fd, each at a block boundary; their places
// (in blocks of the spool file) go to placed.
Result<void> copyInto(int fd, const std::string &path, const std::vector<ProjectNode *> &files,
                      std::vector<Extent> &placed, std::uint64_t &blocks, CancelToken cancel,
                      const SpoolProgress &progress)
{
    std::uint64_t total = 0;
    for (const ProjectNode *f : files)
        total += f->size;
    std::uint64_t done = 0;
    std::vector<std::uint8_t> buf(1 << 20);
    for (ProjectNode *f : files) {
        ExtentContentStream in(f->imported().source, f->imported().extents);
        if (auto r = in.open(); !r)
            return r;
        // Byte offset of this file's first block in the spool file.
        std::uint64_t at = blocks * kBlockSize;
        for (;;) {
            if (cancel.requested())
                return makeError(errc::Canceled, "Aborted by user");
            auto n = in.read(buf.data(), buf.size());
            if (!n)
                return n.error();
            if (*n == 0)
                break;
            if (::pwrite(fd, buf.data(), *n, off_t(at)) != ssize_t(*n))
                return makeError(errc::WriteFailed, "Cannot write the temporary file " + path);
            at += *n;
            done += *n;
            if (progress)
                progress(done, total);
        }
        // placed[i] belongs to files[i]; the caller pairs them by index.
        placed.push_back(Extent{blocks, f->size});
        blocks += (f->size + kBlockSize - 1) / kBlockSize;
    }
    // Whole blocks, so that the last file's tail can be read as a block.
    if (::ftruncate(fd, off_t(blocks * kBlockSize)) != 0)
        return makeError(errc::WriteFailed, "Cannot write the temporary file " + path);
    return {};
}

} // namespace

Result<void> spoolImportedDataFrom(ProjectTree &tree, std::int64_t startLba, const std::string &folder,
                                   CancelToken cancel, const SpoolProgress &progress)
{
    std::vector<ProjectNode *> files;
    collectAtRisk(tree.root(), startLba, files);
    if (files.empty())
        return {};
    std::string path = folder + "/corvanth-import-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return makeError(errc::WriteFailed, "Cannot create a temporary file in " + folder);
    std::vector<Extent> placed;
    std::uint64_t blocks = 0;
    // The descriptor is closed either way; the file is reopened by path below, or the copy's error
    // is passed on.
    Result<void> copied = copyInto(fd, path, files, placed, blocks, cancel, progress);
    ::close(fd);
    auto spool = copied ? FileBlockSource::open(path) : Result<std::unique_ptr<FileBlockSource>>(copied.error());
    // The open descriptor keeps the data for as long as a file refers to it.
    ::unlink(path.c_str());
    if (!spool)
        return spool.error();
    std::shared_ptr<BlockSource> source(std::move(spool.value()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        ProjectNode *f = files[i];
        std::vector<Extent> extents;
        // A zero-size file gets no extent, so its stream reads nothing.
        if (f->size > 0)
            extents.push_back(placed[i]);
        f->setContent([source, extents]() -> std::unique_ptr<ContentStream> {
            return std::make_unique<ExtentContentStream>(source, extents);
        });
        f->setImported(ImportedData{});
    }
    return {};
}

} // namespace corvanth::engine
