// udfimage: builds a UDF, ISO 9660 + UDF bridge or plain ISO 9660 image of a
// host folder with the engine's writers; the UDF benchmark's counterpart of
// "genisoimage -udf" (see udfrun.sh).
//
//   udfimage [--kind udf|bridge|iso] [--udf 102|150|200|201|250|260] SOURCE_FOLDER IMAGE_FILE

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
    std::fprintf(stderr, "usage: udfimage [--kind udf|bridge|iso] [--udf 102|150|200|201|250|260] SOURCE IMAGE\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    ImageOptions opt;
    opt.kind = ImageKind::Udf;
    opt.isoLevel = IsoLevel::Level3;
    opt.allowManyDirectories = true;
    opt.udfVersion = UdfVersion::V201;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--kind") {
            const std::string k = next();
            opt.kind = k == "bridge" ? ImageKind::IsoUdf : k == "iso" ? ImageKind::Iso9660 : ImageKind::Udf;
        } else if (a == "--udf") {
            const std::string v = next();
            opt.udfVersion = v == "102" ? UdfVersion::V102 : v == "150" ? UdfVersion::V150
                : v == "200"            ? UdfVersion::V200 : v == "250" ? UdfVersion::V250
                : v == "260"            ? UdfVersion::V260 : UdfVersion::V201;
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
        std::fprintf(stderr, "udfimage: %s\n", r.error().text.c_str());
        return 1;
    }
    ImageBuilder builder(tree, opt);
    if (auto r = builder.prepare(); !r) {
        std::fprintf(stderr, "udfimage: error %d: %s\n", r.error().code, r.error().text.c_str());
        return 1;
    }
    const int fd = ::open(args[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "udfimage: cannot create %s: %s\n", args[1].c_str(), std::strerror(errno));
        return 1;
    }
    auto stream = builder.open(8u << 20);
    std::vector<std::uint8_t> buf(64 * 2048);
    while (std::size_t n = stream->read(buf.data(), 64)) {
        const std::uint8_t *p = buf.data();
        std::size_t left = n * 2048;
        while (left > 0) {
            const ssize_t w = ::write(fd, p, left);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                std::fprintf(stderr, "udfimage: write failed: %s\n", std::strerror(errno));
                stream->cancel();
                ::close(fd);
                return 1;
            }
            p += w;
            left -= std::size_t(w);
        }
    }
    ::close(fd);
    if (stream->status() != SectorStream::Status::Finished) {
        std::fprintf(stderr, "udfimage: %s\n", stream->errorText().c_str());
        return 1;
    }
    return 0;
}
