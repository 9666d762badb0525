#include "mediaimagefixture.h"

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "engine/layout/imagebuilder.h"

using namespace corvanth::engine;

namespace mediatest {

Result<std::uint64_t> writeArranged(const media::ArrangedProject &project, const ImageOptions &options,
                                    const fs::path &path)
{
    ImageOptions o = options;
    if (project.placeFile)
        o.placeFile = project.placeFile;
    ImageBuilder builder(*project.tree, o, project.order);
    if (auto r = builder.prepare(); !r)
        return r.error();
    auto stream = builder.open();
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return makeError(errc::WriteFailed, "cannot create " + path.string());
    std::vector<std::uint8_t> buf(256 * 2048);
    bool ok = true;
    while (std::size_t n = stream->read(buf.data(), 256))
        ok = ok && ::write(fd, buf.data(), n * 2048) == ssize_t(n * 2048);
    ::close(fd);
    if (stream->status() != SectorStream::Status::Finished)
        return makeError(stream->errorCode(), stream->errorText());
    if (!ok)
        return makeError(errc::WriteFailed, "cannot write " + path.string());
    return builder.sizeInSectors();
}

std::vector<std::string> namesOf(const FsNode &folder)
{
    std::vector<std::string> out;
    for (const auto &c : folder.children)
        out.push_back(c.name);
    return out;
}

std::string fnv64(const std::string &bytes)
{
    std::uint64_t sum = 1469598103934665603ull;
    for (unsigned char c : bytes)
        sum = (sum ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, sum);
    return text;
}

} // namespace mediatest
