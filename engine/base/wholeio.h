#pragma once
// Whole reads and writes at an offset of a file: the system may move fewer
// bytes than asked or be interrupted by a signal, which every caller would
// otherwise retry by hand. The descriptor's own offset is left alone, so
// several threads may share it.

#include <cstddef>
#include <cstdint>

namespace corvanth::engine {

// Reads until len bytes are in, the file ends or a read fails, retrying
// short and interrupted reads. Returns the bytes read; when that is fewer
// than len, errno is 0 at the end of the file and tells why otherwise.
std::size_t readAll(int fd, std::uint8_t *data, std::size_t len, std::uint64_t offset);

// Every byte of data at offset, retrying short and interrupted writes; errno
// tells why when false.
bool writeAll(int fd, const std::uint8_t *data, std::size_t len, std::uint64_t offset);

} // namespace corvanth::engine
