#pragma once
// Reads the small host files of an image ahead of the writer, on a few
// threads, into one ring of memory. With many small files the time of the
// data pass goes into opening, reading and closing them one after the other;
// several readers hide that while the writer still takes every file's bytes
// in image order, so the image is the same byte for byte.
//
// The writer calls take() for every file, in the order of the list given to
// the constructor; the files that are not read ahead (large ones, content
// factories, imported data) it reads itself, as before. Created,
// used and destroyed by the layout/producer thread; the readers are its own.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/base/result.h"

namespace corvanth::engine {

class ProjectNode;

class FileReadAhead {
public:
    struct Limits {
        unsigned threads = 3;              // readers besides the writer
        // File bytes read but not yet taken. 4 MiB keep three readers as
        // far ahead as 16 did (the same time on 100,000 small files), and
        // the ring is most of the memory an image of that many files takes.
        std::size_t ringBytes = 4u << 20;
        std::size_t files = 4096;          // files read but not yet taken
    };

    // Reads the files of `order` that covers() accepts, in that order. The
    // nodes must outlive this object and not change meanwhile.
    FileReadAhead(const std::vector<const ProjectNode *> &order, Limits limits);
    // Stops the readers (a reader finishes the file it is reading first).
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead &) = delete;
    FileReadAhead &operator=(const FileReadAhead &) = delete;

    // True for a new host file small enough to be read ahead with `limits`.
    static bool covers(const ProjectNode &file, const Limits &limits);

    // The bytes of `file`, valid until the next take(), or none when it is
    // not the next file read ahead (the writer reads it itself then). The
    // error is the one reading it gave.
    Result<std::span<const std::uint8_t>> take(const ProjectNode &file);

private:
    struct Slot {
        std::uint64_t at = 0;               // where the bytes start, counted over all laps of the ring
        EngineError error;                  // code 0: read in full
        std::atomic<std::uint64_t> ready{0}; // 1 + the index of the file read into this slot
    };

    void readerLoop();
    // Claims the next files that have room, a few at a time. Under m_mutex.
    std::size_t claim(std::size_t &first);
    // Where `bytes` fit in the ring after the last claimed file, or false
    // when they do not fit until the writer takes more. Under m_mutex.
    bool place(std::size_t bytes, std::uint64_t &at) const;
    bool roomFor(std::size_t index) const;
    void read(std::size_t index);
    void wakeReaders();

    const Limits m_limits;
    std::vector<const ProjectNode *> m_files;
    std::unique_ptr<std::uint8_t[]> m_ring;
    std::unique_ptr<Slot[]> m_slots; // file i in slot i % m_window
    std::size_t m_window = 1;

    std::mutex m_mutex;
    std::condition_variable m_readerWake;
    std::condition_variable m_writerWake;
    // The readers' side, under m_mutex.
    std::size_t m_claimed = 0;    // next file a reader takes on
    std::uint64_t m_claimEnd = 0; // ring position after the last claimed file
    bool m_stop = false;
    // The writer's side: it takes files without the lock while they are ready.
    std::atomic<std::size_t> m_taken{0};    // next file the writer takes
    std::atomic<std::uint64_t> m_freed{0};  // ring position up to which the writer is done
    std::uint64_t m_takenEnd = 0;           // ring position after the file taken last
    std::atomic<bool> m_readersWaiting{false};
    std::atomic<bool> m_writerWaiting{false};
    std::vector<std::thread> m_threads;
};

} // namespace corvanth::engine
