// mkimage: builds an ISO 9660 (+ Joliet), UDF or ISO 9660 + UDF bridge image
// of a host folder with the engine's own writers; the benchmarks' counterpart
// of "xorriso -as mkisofs" (run.sh) and "genisoimage -udf" (udfrun.sh).
//
//   mkimage [--kind iso|udf|bridge] [--udf 102|150|200|201|250|260]
//           [--partition physical|virtual|sparable] [--boot FILE]
//           [--level 1|2|3|romeo] [--no-joliet] [--rock-ridge] [--suffix]
//           [--many-dirs] [--label TEXT] [--buffer MB] [--times] SOURCE_FOLDER IMAGE_FILE
//
// --times prints how long the walk of the source, the layout (prepare) and
// the writing took, to see where a benchmark's time goes.
//
// The UDF side (--kind udf or bridge) is version 2.01 unless --udf says otherwise.
// A file image is written by the engine's image writer (beside the file, then
// renamed), so a failed build never leaves a partial image under its name; a
// target that is not a file (/dev/null for the reading benchmark) is written
// directly.

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/devices/imagewriterdevice.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/project/hostfolder.h"

using namespace corvanth::engine;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: mkimage [--kind iso|udf|bridge] [--udf 102|150|200|201|250|260] "
                         "[--partition physical|virtual|sparable] [--boot FILE] [--level 1|2|3|romeo] "
                         "[--no-joliet] [--rock-ridge] [--suffix] [--many-dirs] [--label TEXT] [--buffer MB] [--times] "
                         "SOURCE_FOLDER IMAGE_FILE\n");
    return 2;
}

// A mistyped value is refused rather than read as a default: a benchmark row
// that silently measured another kind of image would be worse than none.
template <typename T, std::size_t N>
std::optional<T> lookup(const std::string &word, const std::pair<const char *, T> (&table)[N])
{
    for (const auto &[name, value] : table) {
        if (word == name)
            return value;
    }
    return std::nullopt;
}

constexpr std::pair<const char *, ImageKind> kKinds[] = {
    {"iso", ImageKind::Iso9660}, {"udf", ImageKind::Udf}, {"bridge", ImageKind::IsoUdf}};
constexpr std::pair<const char *, UdfVersion> kUdfVersions[] = {
    {"102", UdfVersion::V102}, {"150", UdfVersion::V150}, {"200", UdfVersion::V200},
    {"201", UdfVersion::V201}, {"250", UdfVersion::V250}, {"260", UdfVersion::V260}};
constexpr std::pair<const char *, UdfPartition> kPartitions[] = {
    {"physical", UdfPartition::Physical}, {"virtual", UdfPartition::Virtual}, {"sparable", UdfPartition::Sparable}};
constexpr std::pair<const char *, IsoLevel> kLevels[] = {
    {"1", IsoLevel::Level1}, {"2", IsoLevel::Level2}, {"3", IsoLevel::Level3}, {"romeo", IsoLevel::Romeo}};

std::optional<std::size_t> parseMegabytes(const std::string &m)
{
    if (m.empty() || m.size() > 6 || m.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::size_t mb = std::stoul(m);
    return mb > 0 ? std::optional(mb) : std::nullopt;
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

// Pulls the whole stream into a device or pipe that cannot be replaced by a
// rename. Returns false with the reason printed.
bool writeToDevice(SectorStream &stream, const std::string &target)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "mkimage: cannot open %s: %s\n", target.c_str(), std::strerror(errno));
        stream.cancel();
        return false;
    }
    // Written from the stream's buffer in place: for /dev/null nothing is
    // copied after the file data was read. Pulls of half the default buffer
    // wake this thread half as often as 1 MiB pulls; every wake-up costs the
    // producer time.
    constexpr std::size_t kPullSectors = 1024;
    const std::uint8_t *data = nullptr;
    while (std::size_t n = stream.acquire(data, kPullSectors)) {
        const bool written = writeAll(fd, data, n * 2048);
        const int writeErrno = errno;
        stream.release();
        if (!written) {
            std::fprintf(stderr, "mkimage: write failed: %s\n", std::strerror(writeErrno));
            stream.cancel();
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    if (stream.status() != SectorStream::Status::Finished) {
        std::fprintf(stderr, "mkimage: %s\n", stream.errorText().c_str());
        return false;
    }
    return true;
}

class Quiet : public WriteObserver {
public:
    void progress(std::uint64_t, std::uint64_t) override {}
    void finalizing() override {}
    bool canceled() const override { return false; }
};

bool writeToFile(SectorStream &stream, const std::string &target)
{
    ImageWriterDevice writer;
    writer.setImagePath(target);
    Quiet quiet;
    if (auto r = writer.write(stream, WriteRequest{}, quiet); !r) {
        std::fprintf(stderr, "mkimage: error %d: %s\n", r.error().code, r.error().text.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ImageOptions opt;
    opt.isoLevel = IsoLevel::Level3;
    opt.allowManyDirectories = true;
    opt.udfVersion = UdfVersion::V201;
    std::size_t bufferMb = 4;
    bool times = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        // Sets field from the next argument's entry in table; false when it has none.
        auto pick = [&](auto &field, const auto &table) {
            const auto value = lookup(next(), table);
            if (value)
                field = *value;
            return value.has_value();
        };
        if (a == "--kind") {
            if (!pick(opt.kind, kKinds))
                return usage();
        } else if (a == "--udf") {
            if (!pick(opt.udfVersion, kUdfVersions))
                return usage();
        } else if (a == "--partition") {
            if (!pick(opt.udfPartition, kPartitions))
                return usage();
        } else if (a == "--boot") {
            // No emulation: any file will do as the boot image.
            opt.boot.enabled = true;
            opt.boot.imagePath = next();
            opt.boot.emulation = BootEmulation::None;
        } else if (a == "--rock-ridge") {
            opt.rockRidge = true;
        } else if (a == "--level") {
            if (!pick(opt.isoLevel, kLevels))
                return usage();
        } else if (a == "--no-joliet") {
            opt.joliet = false;
        } else if (a == "--suffix") {
            opt.addSuffix = true;
        } else if (a == "--many-dirs") {
            opt.allowManyDirectories = true;
        } else if (a == "--times") {
            times = true;
        } else if (a == "--label") {
            opt.volumeLabel = next();
        } else if (a == "--buffer") {
            const auto mb = parseMegabytes(next());
            if (!mb)
                return usage();
            bufferMb = *mb;
        } else if (a.rfind("--", 0) == 0) {
            return usage();
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2)
        return usage();

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto lap = [&, last = started](const char *what) mutable {
        const auto now = Clock::now();
        if (times)
            std::fprintf(stderr, "%-8s %7.3f s\n", what, std::chrono::duration<double>(now - last).count());
        last = now;
    };
    ProjectTree tree;
    if (auto r = addHostFolder(tree, args[0], "\\"); !r) {
        std::fprintf(stderr, "mkimage: %s\n", r.error().text.c_str());
        return 1;
    }
    lap("walk");
    ImageBuilder builder(tree, opt);
    if (auto r = builder.prepare(); !r) {
        std::fprintf(stderr, "mkimage: error %d: %s\n", r.error().code, r.error().text.c_str());
        return 1;
    }
    lap("prepare");
    auto stream = builder.open(bufferMb << 20);
    struct stat st {};
    const bool device = ::stat(args[1].c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    if (!(device ? writeToDevice(*stream, args[1]) : writeToFile(*stream, args[1])))
        return 1;
    lap("write");
    std::printf("%llu sectors, %llu files\n", static_cast<unsigned long long>(stream->size()),
                static_cast<unsigned long long>(tree.fileCount()));
    return 0;
}
