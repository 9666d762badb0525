#pragma once
// The listings of folders being added, read ahead on a few threads: reading
// a folder and asking for each entry's size and date is nearly all the time
// of adding a large tree, and the folders below the one being added can be
// read while it is. The adder still takes each listing in its own order and
// decides everything itself; a folder nobody read ahead is read on the spot.
//
// Threads: construct, expect(), take() and destroy on one thread (the
// adder's); the reading threads are this object's own and end with it.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FolderEntry
{
    std::string name;
    bool statOk = false; // false: a link that leads nowhere
    bool folder = false;
    bool file = false;   // a regular file
    std::int64_t size = 0;
    std::time_t modified = 0;
    std::uint64_t device = 0, inode = 0;
};

struct FolderListing
{
    bool opened = false;
    std::vector<FolderEntry> entries; // in the order the folder gives them
};

class FolderScan
{
public:
    explicit FolderScan(unsigned threads = 0);
    ~FolderScan();
    FolderScan(const FolderScan &) = delete;
    FolderScan &operator=(const FolderScan &) = delete;

    // These folders will be taken soon, the first soonest.
    void expect(const std::vector<std::string> &paths);
    // The listing of `path`: read ahead, being read (waited for), or read now.
    FolderListing take(const std::string &path);

    // Reads one folder, following links, in the calling thread.
    static FolderListing read(const std::string &path);

private:
    enum class State { Queued, Reading, Ready };
    struct Item
    {
        State state = State::Queued;
        FolderListing listing;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_work, m_done;
    std::deque<std::string> m_queue; // the next to read at the front
    std::map<std::string, Item> m_items;
    std::size_t m_ready = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
