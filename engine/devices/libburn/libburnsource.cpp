#include "engine/devices/libburn/libburnsource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace corvanth::engine::burnsrc {

using namespace burn;

namespace {

// What a source reads from: whole sectors, and whether an early end is a
// failure rather than the end.
struct Pull {
    std::size_t sectorSize = 0;
    std::uint64_t sectors = 0;
    std::function<std::size_t(std::uint8_t *, std::size_t)> read;
    std::function<bool()> failed;
    std::function<void()> cancel;
};

struct SourceData {
    Pull pull;
    std::int64_t skip = 0;
    off_t fixedSize = 0;
    // libburn may ask for a part of a sector; the rest waits here.
    std::vector<std::uint8_t> pending;
    std::size_t pendingAt = 0;
};

SourceData *dataOf(burn_source *s) { return static_cast<SourceData *>(s->data); }

bool skipLeading(SourceData *d)
{
    std::vector<std::uint8_t> scrap(d->pull.sectorSize);
    for (; d->skip > 0; --d->skip)
        if (d->pull.read(scrap.data(), 1) == 0)
            return false;
    return true;
}

int readXt(burn_source *s, unsigned char *buffer, int size)
{
    SourceData *d = dataOf(s);
    const std::size_t sector = d->pull.sectorSize;
    if (d->skip > 0 && !skipLeading(d))
        return -1;
    int have = 0;
    while (have < size) {
        if (d->pendingAt < d->pending.size()) {
            const std::size_t n = std::min<std::size_t>(std::size_t(size - have), d->pending.size() - d->pendingAt);
            std::memcpy(buffer + have, d->pending.data() + d->pendingAt, n);
            d->pendingAt += n;
            have += int(n);
            continue;
        }
        const std::size_t wanted = std::size_t(size - have) / sector;
        if (wanted > 0) {
            const std::size_t got = d->pull.read(buffer + have, wanted);
            if (got == 0)
                break;
            have += int(got * sector);
            continue;
        }
        d->pending.resize(sector);
        d->pendingAt = 0;
        if (d->pull.read(d->pending.data(), 1) == 0) {
            d->pending.clear();
            break;
        }
    }
    // A source that stopped early is a failure, never a short but fine track.
    if (have < size && d->pull.failed())
        return -1;
    return have;
}

off_t getSize(burn_source *s)
{
    SourceData *d = dataOf(s);
    return off_t(d->pull.sectors * d->pull.sectorSize);
}

int setSize(burn_source *s, off_t size)
{
    dataOf(s)->fixedSize = size;
    return 1;
}

void freeData(burn_source *s)
{
    delete dataOf(s);
    s->data = nullptr;
}

int cancelSource(burn_source *s)
{
    if (SourceData *d = dataOf(s))
        d->pull.cancel();
    return 1;
}

burn_source *make(Pull pull, std::int64_t skip)
{
    // libburn frees the struct itself with free() once the last reference
    // is gone, so it comes from calloc.
    auto *src = static_cast<burn_source *>(std::calloc(1, sizeof(burn_source)));
    if (!src)
        return nullptr;
    src->refcount = 1;
    src->get_size = getSize;
    src->set_size = setSize;
    src->free_data = freeData;
    src->data = new SourceData{std::move(pull), std::max<std::int64_t>(0, skip), 0, {}, 0};
    src->version = 1;
    src->read_xt = readXt;
    src->cancel = cancelSource;
    return src;
}

} // namespace

burn_source *fromStream(SectorStream &stream)
{
    return make(Pull{stream.sectorSize(), stream.size(),
                     [&stream](std::uint8_t *buf, std::size_t n) { return stream.read(buf, n); },
                     [&stream] { return stream.status() != SectorStream::Status::Finished; },
                     [&stream] { stream.cancel(); }},
                0);
}

burn_source *fromTrack(cd::TrackSource &track, std::int64_t sectors, std::int64_t skipSectors)
{
    return make(Pull{track.sectorSize(), std::uint64_t(std::max<std::int64_t>(0, sectors)),
                     [&track](std::uint8_t *buf, std::size_t n) { return track.read(buf, n); },
                     // A track source tells a failure only by its text.
                     [&track] { return !track.errorText().empty(); }, [&track] { track.cancel(); }},
                skipSectors);
}

} // namespace corvanth::engine::burnsrc
