/*
 * Provides the file-system plumbing for UDF image tests: a uniquely named scratch folder,
 * whole-file reads and writes, loading a folder recursively into a ProjectTree, writing the
 * builder's sector stream to a sparse image file, opening that file as a BlockSource, running
 * shell commands, and comparing two folder trees. The pieces chain together. Files written with
 * writeFile can be added with addTree, the tree turned into an image file by writeImage, and a
 * folder extracted from that image compared with the sources by compareTrees.
 */
#include "udfimagefixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "engine/imaging/imagebuilder.h"
#include "engine/stream/fileblocksource.h"
#include "engine/stream/filecontentstream.h"

namespace udftest {

using namespace corvanth::engine;

TempDir::TempDir()
{
    std::random_device rd;
    // The process id and a random number together keep two processes, or two instances in one
    // process, from sharing a folder.
    m_path = fs::temp_directory_path() / ("corvanth-udf-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(m_path, ec);
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void addTree(ProjectTree& tree, const fs::path& source, const std::string& folder)
{
    std::vector<fs::directory_entry> entries(fs::directory_iterator(source), {});
    // directory_iterator gives no fixed order, so entries are sorted by path. This keeps the order
    // in which files reach the tree the same on every run.
    std::sort(entries.begin(), entries.end());
    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        if (e.is_directory()) {
            auto dir = tree.createDir(name, folder);
            if (!dir)
                throw std::runtime_error(dir.error().text);
            // Recursion passes the new folder's project path, so the children land under it rather
            // than under the parent.
            addTree(tree, e.path(), (*dir)->path());
        } else {
            const std::uint64_t size = fs::file_size(e.path());
            FileSource src;
            src.size = size;
            src.sourcePath = e.path().string();
            // The size is taken once here and given both to the FileSource and to the content
            // factory, so the two agree.
            src.content = FileContentStream::factory(e.path().string(), size);
            auto r = tree.addFile(folder, name, std::move(src));
            if (!r)
                throw std::runtime_error(r.error().text);
        }
    }
}

Result<std::uint64_t> writeImage(const ProjectTree& tree, const ImageOptions& options, const fs::path& path)
{
    ImageBuilder builder(tree, options);
    // This overload builds a default builder; the other overload takes one already arranged by the
    // caller.
    return writeImage(builder, path);
}

Result<std::uint64_t> writeImage(ImageBuilder& builder, const fs::path& path)
{
    // prepare has to succeed before open can return a stream.
    if (auto r = builder.prepare(); !r)
        return r.error();
    auto stream = builder.open();
    if (!stream)
        return makeError(errc::LayoutMismatch, "no stream");
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return makeError(errc::WriteFailed, "cannot create " + path.string());
    // Zero sectors become holes, so that images of big sparse files stay small.
    std::vector<std::uint8_t> buf(256 * 2048);
    std::uint64_t offset = 0;
    bool ok = true;
    // Reads up to 256 sectors of 2048 bytes at a time. A return of 0 ends the loop both when the
    // stream is finished and when it fails; status() tells the two apart below.
    while (std::size_t n = stream->read(buf.data(), 256)) {
        for (std::size_t i = 0; i < n && ok; ++i, offset += 2048) {
            const std::uint8_t* s = buf.data() + i * 2048;
            // All-zero sectors are skipped, but offset still advances past them. With three
            // sectors where only the middle one is zero, writes go to offsets 0 and 4096 and leave
            // a hole at 2048.
            if (!std::all_of(s, s + 2048, [](std::uint8_t c) { return c == 0; }))
                ok = pwrite(fd, s, 2048, off_t(offset)) == 2048;
        }
    }
    // Sets the final length so that trailing zero sectors still count. Ten all-zero sectors give a
    // 20480-byte file with no data written.
    ok = ok && ftruncate(fd, off_t(offset)) == 0;
    ::close(fd);
    // A stream failure is reported with its own code before any write failure, because it explains
    // why the image is incomplete.
    if (stream->status() != SectorStream::Status::Finished)
        return makeError(stream->errorCode(), stream->errorText());
    if (!ok)
        return makeError(errc::WriteFailed, "cannot write " + path.string());
    // The result is the builder's size in sectors, not a count of the bytes written.
    return builder.sizeInSectors();
}

std::shared_ptr<BlockSource> openImage(const fs::path& image)
{
    auto src = FileBlockSource::open(image.string());
    return src ? std::shared_ptr<BlockSource>(std::move(src.value())) : nullptr;
}

int run(const std::string& command, std::string& output)
{
    output.clear();
    // Appending 2>&1 makes the captured output include stderr.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return -1;
    std::array<char, 4096> buf {};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        output.append(buf.data(), n);
    const int status = pclose(p);
    // A child killed by a signal returns -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveTool(const std::string& name)
{
    std::string out;
    // command -v exits 0 only when the shell can resolve the name.
    return run("command -v " + name, out) == 0;
}

std::string compareTrees(const fs::path& a, const fs::path& b)
{
    std::set<std::string> na, nb;
    // Entries are keyed by their path relative to each root. Because sets are sorted, the
    // difference reported is the first in path order, and missing names are checked before
    // unexpected ones.
    for (const auto& e : fs::recursive_directory_iterator(a))
        na.insert(fs::relative(e.path(), a).string());
    for (const auto& e : fs::recursive_directory_iterator(b))
        nb.insert(fs::relative(e.path(), b).string());
    for (const auto& n : na)
        if (!nb.count(n))
            return "missing: " + n;
    for (const auto& n : nb)
        if (!na.count(n))
            return "unexpected: " + n;
    for (const auto& n : na) {
        const fs::path pa = a / n, pb = b / n;
        if (fs::is_directory(pa) != fs::is_directory(pb))
            return "kind differs: " + n;
        // Full contents are compared, which also covers sizes. Folders are compared only by kind.
        if (!fs::is_directory(pa) && readFile(pa) != readFile(pb))
            return "bytes differ: " + n;
    }
    // An empty string means the two trees match.
    return {};
}

} // namespace udftest
