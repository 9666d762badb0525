// mkimage: builds an ISO 9660 (+ Joliet) image of a host folder with the
// engine's own writer; the benchmark's counterpart of "xorriso -as mkisofs".
//
//   mkimage [--kind iso|udf|bridge] [--level 1|2|3|romeo] [--no-joliet]
//           [--rock-ridge] [--suffix] [--many-dirs] [--label TEXT]
//           [--buffer MB] SOURCE_FOLDER IMAGE_FILE

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/layout/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/stream/hostfolder.h"

using namespace corvanth::engine;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: mkimage [--kind iso|udf|bridge] [--level 1|2|3|romeo] [--no-joliet] [--rock-ridge] "
                         "[--suffix] [--many-dirs] [--label TEXT] [--buffer MB] SOURCE_FOLDER IMAGE_FILE\n");
    return 2;
}

bool writeAll(int fd, const std::uint8_t *p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ImageOptions opt;
    opt.isoLevel = IsoLevel::Level3;
    opt.allowManyDirectories = true;
    std::size_t bufferMb = 4;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--kind") {
            const std::string k = next();
            opt.kind = k == "udf" ? ImageKind::Udf : k == "bridge" ? ImageKind::IsoUdf : ImageKind::Iso9660;
            opt.udfVersion = UdfVersion::V201;
        } else if (a == "--rock-ridge") {
            opt.rockRidge = true;
        } else if (a == "--level") {
            const std::string l = next();
            opt.isoLevel = l == "1" ? IsoLevel::Level1 : l == "2" ? IsoLevel::Level2 : l == "romeo" ? IsoLevel::Romeo
                                                                                                    : IsoLevel::Level3;
        } else if (a == "--no-joliet") {
            opt.joliet = false;
        } else if (a == "--suffix") {
            opt.addSuffix = true;
        } else if (a == "--many-dirs") {
            opt.allowManyDirectories = true;
        } else if (a == "--label") {
            opt.volumeLabel = next();
        } else if (a == "--buffer") {
            bufferMb = std::stoul(next());
        } else if (a.rfind("--", 0) == 0) {
            return usage();
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2)
        return usage();

    ProjectTree tree;
    if (auto r = addHostFolder(tree, args[0], "\\"); !r) {
        std::fprintf(stderr, "mkimage: %s\n", r.error().text.c_str());
        return 1;
    }
    ImageBuilder builder(tree, opt);
    if (auto r = builder.prepare(); !r) {
        std::fprintf(stderr, "mkimage: error %d: %s\n", r.error().code, r.error().text.c_str());
        return 1;
    }
    const int fd = ::open(args[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "mkimage: cannot create %s: %s\n", args[1].c_str(), std::strerror(errno));
        return 1;
    }
    auto stream = builder.open(bufferMb << 20);
    // Large pulls from the stream keep the hand-over between the threads
    // cheap; 16 KiB per write() was clearly the fastest size into the page
    // cache on the build machine (1 MiB writes took twice as long).
    constexpr std::size_t kPullSectors = 512;
    constexpr std::size_t kWriteBytes = 16 * 1024;
    std::vector<std::uint8_t> buf(kPullSectors * 2048);
    while (std::size_t n = stream->read(buf.data(), kPullSectors)) {
        for (std::size_t at = 0; at < n * 2048; at += kWriteBytes) {
            if (!writeAll(fd, buf.data() + at, std::min(kWriteBytes, n * 2048 - at))) {
                std::fprintf(stderr, "mkimage: write failed: %s\n", std::strerror(errno));
                stream->cancel();
                ::close(fd);
                return 1;
            }
        }
    }
    ::close(fd);
    if (stream->status() != SectorStream::Status::Finished) {
        std::fprintf(stderr, "mkimage: %s\n", stream->errorText().c_str());
        return 1;
    }
    std::printf("%llu sectors, %llu files\n", static_cast<unsigned long long>(stream->size()),
                static_cast<unsigned long long>(tree.fileCount()));
    return 0;
}
