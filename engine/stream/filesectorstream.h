#pragma once
// An existing image file as a stream of 2048-byte sectors, read on the
// consumer's thread (the file is already laid out; there is nothing to
// produce ahead). A last partial sector is padded with zeros. The size is
// taken once at open: a file that shrinks meanwhile fails the stream rather
// than delivering fewer sectors than announced.

#include <atomic>
#include <memory>
#include <string>

#include "engine/base/result.h"
#include "engine/stream/sectorstream.h"

namespace corvanth::engine {

class FileSectorStream : public SectorStream {
public:
    ~FileSectorStream() override;
    static Result<std::unique_ptr<FileSectorStream>> open(const std::string &path);

    std::uint64_t size() const override { return m_sectors; }
    std::uint64_t sizeInBytes() const { return m_bytes; }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override;
    void cancel() override;
    Status status() const override { return m_status.load(); }
    std::string errorText() const override { return m_error; }
    int errorCode() const override { return m_errorCode; }

private:
    FileSectorStream(int fd, std::uint64_t bytes);
    int m_fd = -1;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_sectors = 0;
    std::uint64_t m_next = 0;
    std::atomic<Status> m_status{Status::Running};
    std::string m_error;
    int m_errorCode = 0;
};

} // namespace corvanth::engine
