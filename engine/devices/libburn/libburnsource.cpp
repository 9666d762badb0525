#include "engine/devices/libburn/libburnsource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvanth::engine::burnsrc {

using namespace burn;

namespace {

struct StreamData {
    SectorStream *stream = nullptr;
    off_t fixedSize = 0;
    // libburn may ask for a part of a sector; the rest waits here.
    std::vector<std::uint8_t> pending;
    std::size_t pendingAt = 0;
};

StreamData *dataOf(burn_source *s) { return static_cast<StreamData *>(s->data); }

int readXt(burn_source *s, unsigned char *buffer, int size)
{
    StreamData *d = dataOf(s);
    const std::size_t sector = d->stream->sectorSize();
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
            const std::size_t got = d->stream->read(buffer + have, wanted);
            if (got == 0)
                break;
            have += int(got * sector);
            continue;
        }
        d->pending.resize(sector);
        d->pendingAt = 0;
        if (d->stream->read(d->pending.data(), 1) == 0) {
            d->pending.clear();
            break;
        }
    }
    // A stream that stopped early is a failure, never a short but fine track.
    if (have < size && d->stream->status() != SectorStream::Status::Finished)
        return -1;
    return have;
}

off_t getSize(burn_source *s)
{
    StreamData *d = dataOf(s);
    return off_t(d->stream->size() * d->stream->sectorSize());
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
    if (StreamData *d = dataOf(s))
        d->stream->cancel();
    return 1;
}

} // namespace

burn_source *fromStream(SectorStream &stream)
{
    // libburn frees the struct itself with free() once the last reference
    // is gone, so it comes from calloc.
    auto *src = static_cast<burn_source *>(std::calloc(1, sizeof(burn_source)));
    if (!src)
        return nullptr;
    src->refcount = 1;
    src->read = nullptr;
    src->read_sub = nullptr;
    src->get_size = getSize;
    src->set_size = setSize;
    src->free_data = freeData;
    src->next = nullptr;
    src->data = new StreamData{&stream};
    src->version = 1;
    src->read_xt = readXt;
    src->cancel = cancelSource;
    return src;
}

} // namespace corvanth::engine::burnsrc
