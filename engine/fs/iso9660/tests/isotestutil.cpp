/*
 * Helpers shared by the image tests. ScratchDir makes a unique folder with mkdtemp and removes it
 * recursively when destroyed. The file helpers write, read and gather whole trees. run and quote
 * drive shell tools. writeImage prepares an ImageBuilder, streams its sectors and writes only the
 * non-zero ones at their offsets, so the image file stays sparse.
 */
#include "isotestutil.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvanth::engine;
namespace fs = std::filesystem;

namespace isotest {

ScratchDir::ScratchDir()
{
    char tmpl[] = "/tmp/corvanth-iso-XXXXXX";
    const char *made = mkdtemp(tmpl);
    // When mkdtemp fails the path stays empty, and the destructor then removes nothing.
    m_path = made ? made : "";
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(m_path, ec);
}

void writeFile(const std::string &path, const std::string &contents)
{
    // Parent folders are made first, so a nested path like "src/d1/d2/deep.txt" can be written in
    // one call.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f << contents;
}

std::string readFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::map<std::string, std::string> readTree(const std::string &root)
{
    std::map<std::string, std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[fs::relative(e.path(), root).string()] = readFile(e.path().string());
    return out;
}

ToolRun run(const std::string &command)
{
    ToolRun r;
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        r.out.append(buf.data(), n);
    const int st = pclose(p);
    // The status is -1 when popen failed or the shell did not exit normally, as after a signal.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string quote(const std::string &s)
{
    // Each embedded quote closes the string, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string writeImage(const ProjectTree &tree, const ImageOptions &options, const std::string &path)
{
    ImageBuilder builder(tree, options);
    if (auto r = builder.prepare(); !r)
        return "prepare: " + std::to_string(r.error().code) + " " + r.error().text;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return "cannot create " + path;
    auto stream = builder.open();
    std::vector<std::uint8_t> buf(256 * 2048);
    static const std::uint8_t zeros[2048] = {};
    off_t pos = 0;
    // Up to 256 sectors of 2048 bytes are read per call. pos advances past every sector, written
    // or skipped, so each all-zero sector becomes a hole in the file.
    while (std::size_t n = stream->read(buf.data(), 256)) {
        for (std::size_t i = 0; i < n; ++i, pos += 2048) {
            const std::uint8_t *s = buf.data() + i * 2048;
            if (std::memcmp(s, zeros, 2048) == 0)
                continue;
            if (::pwrite(fd, s, 2048, pos) != 2048) {
                ::close(fd);
                return "write failed";
            }
        }
    }
    // The file is truncated to the full length so trailing zero sectors still count toward its
    // size.
    const bool sized = ::ftruncate(fd, pos) == 0;
    ::close(fd);
    if (stream->status() != SectorStream::Status::Finished)
        return "stream: " + stream->errorText();
    // The length written must equal the size computed during prepare.
    if (!sized || std::uint64_t(pos) != builder.sizeInBytes())
        return "image size differs from the computed size";
    return {};
}

} // namespace isotest
