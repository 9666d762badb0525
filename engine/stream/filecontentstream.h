#pragma once
// A ContentStream over a host file, read in chunks (never loaded whole).
// size() is the size the project recorded when the file was added; a file
// that has shrunk since then fails the read instead of yielding short data,
// and bytes beyond the recorded size are ignored. One thread at a time,
// except for readAt(), which several may call at once.

#include <string>

#include <sys/stat.h>

#include "engine/stream/contentstream.h"

namespace corvanth::engine {

class FileContentStream : public ContentStream {
public:
    FileContentStream(std::string path, std::uint64_t size);
    ~FileContentStream() override;

    Result<void> open() override;
    Result<std::size_t> read(std::uint8_t *buf, std::size_t len) override;
    bool readsAt() const override { return true; }
    Result<std::size_t> readAt(std::uint8_t *buf, std::size_t len, std::uint64_t offset) override;
    std::uint64_t size() const override { return m_size; }
    void close() override;

    // Checks that path is a readable regular file and returns its size;
    // `info`, when given, receives what stat() said of it, so a caller that
    // also wants the file's times need not ask again.
    static Result<std::uint64_t> probe(const std::string &path, struct stat *info = nullptr);
    // A factory making streams of path with the given recorded size.
    static ContentStreamFactory factory(std::string path, std::uint64_t size);

private:
    std::string m_path;
    std::uint64_t m_size = 0;
    std::uint64_t m_done = 0;
    int m_fd = -1;
};

} // namespace corvanth::engine
