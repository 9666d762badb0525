#pragma once
// Lists host folders (their entries and what stat says of each) on a few
// threads ahead of a walk that adds them to a project one at a time: on a
// tree of many small files the walk's time goes into the stat calls, which
// run side by side well. The walk stays in charge of the order: it asks for
// the folders it will enter next, then takes each listing when it gets there
// (listing a folder itself when no thread has started on it yet).
// Created, used and destroyed by one thread; the listing threads are its own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace corvanth::engine {

struct HostEntry {
    std::string name;
    struct stat info {}; // of the link's target for a symbolic link
};

struct HostListing {
    bool listed = false; // false: the folder could not be opened
    // In the order the folder gives them; "." and "..", and links that lead
    // nowhere or round in a circle, are left out.
    std::vector<HostEntry> entries;
};

class FolderLister {
public:
    struct Request;
    using Ticket = std::shared_ptr<Request>;

    explicit FolderLister(unsigned threads = 3);
    // Stops the threads; folders asked for and not taken are dropped.
    ~FolderLister();
    FolderLister(const FolderLister &) = delete;
    FolderLister &operator=(const FolderLister &) = delete;

    // Asks for `paths` to be listed, in this order, before any folder asked
    // for earlier and not started yet (the walk enters them first).
    std::vector<Ticket> ask(std::vector<std::string> paths);
    // The listing of a folder asked for; each ticket is taken once.
    HostListing take(const Ticket &ticket);

    static HostListing list(const std::string &path);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Ticket> m_queue;
    std::size_t m_ready = 0; // listed but not taken: the threads stop well ahead of the walk
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace corvanth::engine
