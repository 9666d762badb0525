#pragma once
// The contents of one file as the writers see them. A stream is opened,
// read sequentially and closed by one thread at a time (the image producer);
// it never needs to hold the whole file in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/result.h"

namespace corvanth::engine {

class ContentStream {
public:
    virtual ~ContentStream() = default;

    virtual Result<void> open() = 0;
    // Copies up to len bytes; 0 means end of stream. Short reads are allowed.
    virtual Result<std::size_t> read(std::uint8_t *buf, std::size_t len) = 0;
    // Whether readAt() works: positional reads that may run on several
    // threads at once, between open() and close().
    virtual bool readsAt() const { return false; }
    // Copies up to len bytes from offset; fewer is allowed, none only at or
    // past size(). A source that ends early is an error, as read() makes it.
    virtual Result<std::size_t> readAt(std::uint8_t *buf, std::size_t len, std::uint64_t offset)
    {
        (void)buf, (void)len, (void)offset;
        return makeError(errc::ReadFailed, "this content cannot be read at an offset");
    }
    // Size in bytes, known before open().
    virtual std::uint64_t size() const = 0;
    virtual void close() = 0;
};

// Makes a fresh, unopened stream each time it is called; the project keeps
// one per file so that an image can be written more than once.
using ContentStreamFactory = std::function<std::unique_ptr<ContentStream>()>;

} // namespace corvanth::engine
