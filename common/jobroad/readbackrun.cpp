#include "common/jobroad/readbackrun.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/jobroad/discreadback.h"
#include "engine/component/sdkfiles.h"

namespace {

// Readers of a medium that answers several at once: beyond a few, reads
// only wait for one another.
constexpr unsigned MostReaders = 4;
// How long a stopped run's threads are waited for: a read that hangs in a
// drive is left to end on its own rather than freezing the window.
constexpr auto JoinBound = std::chrono::seconds(10);

struct Item
{
    QString path;
    DiscReadBack::Entry entry;
};

} // namespace

struct ReadBackRun::Shared
{
    std::atomic<bool> stop{false};

    std::mutex mutex;
    std::condition_variable ended;
    ReadBackProgress latest;
    // The file `latest` shows, by its place in the listing; written under
    // the mutex, read by the readers without it to skip it when they can.
    std::atomic<std::size_t> current{0};
    bool changed = false;
    std::vector<std::pair<QString, bool>> unreadable;
    QStringList unlisted;
    bool done = false;
    ReadBackResult result;

    void walk(const QString &root);
    void read(const QString &root);
    std::vector<Item> list(const DiscReadBack &source, const QString &root);
    void check(const DiscReadBack &source, const Item &item, std::size_t index, std::vector<char> &buffer);
};

std::vector<Item> ReadBackRun::Shared::list(const DiscReadBack &source, const QString &root)
{
    std::vector<Item> files;
    struct Level
    {
        QString dir;
        QList<DiscReadBack::Entry> entries;
        qsizetype next = 0;
    };
    bool listed = false;
    std::vector<Level> stack;
    stack.push_back({root, source.entries(root, &listed)});
    {
        const std::lock_guard lock(mutex);
        result.rootListed = listed;
    }
    if (!listed)
        return files;
    while (!stack.empty() && !stop) {
        Level &level = stack.back();
        if (level.next >= level.entries.size()) {
            stack.pop_back();
            continue;
        }
        const DiscReadBack::Entry &entry = level.entries[level.next++];
        if (entry.kind == DiscReadBack::Entry::Other)
            continue;
        QString path = Join(level.dir, entry.name);
        if (entry.kind == DiscReadBack::Entry::File) {
            files.push_back({std::move(path), entry});
            continue;
        }
        bool folderListed = false;
        QList<DiscReadBack::Entry> inner = source.entries(path, &folderListed);
        if (!folderListed) {
            const std::lock_guard lock(mutex);
            unlisted.push_back(path);
            result.unlisted.push_back(path);
            continue;
        }
        stack.push_back({std::move(path), std::move(inner)});
    }
    return files;
}

void ReadBackRun::Shared::check(const DiscReadBack &source, const Item &item, std::size_t index,
                                std::vector<char> &buffer)
{
    const std::unique_ptr<DiscReadBack::File> file = source.open(item.path, item.entry);
    const qint64 size = file ? file->size() : 0;
    {
        const std::lock_guard lock(mutex);
        ++latest.checked;
        if (index >= current || latest.name.isEmpty()) {
            current = index;
            latest.name = item.entry.name;
            latest.path = item.path;
            latest.size = size;
            latest.percent = 0;
        }
        changed = true;
    }
    bool failed = !file;
    bool stopped = false;
    qint64 total = 0;
    while (file && total < size) {
        if (stop) {
            stopped = true;
            break;
        }
        const qint64 got = file->read(buffer.data(), qint64(buffer.size()));
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        total += got;
        if (total < size && index == current) {
            const std::lock_guard lock(mutex);
            if (index == current) {
                latest.percent = int(double(total) / double(size) * 100.0);
                changed = true;
            }
        }
    }
    const bool bad = failed || (total < size && !stopped);
    const std::lock_guard lock(mutex);
    if (index == current && !stopped && !failed) {
        latest.percent = 100;
        changed = true;
    }
    if (bad) {
        ++latest.unreadable;
        ++result.unreadable;
        unreadable.emplace_back(item.path, !failed);
        changed = true;
    }
}

void ReadBackRun::Shared::walk(const QString &root)
{
    // Everything the walk opened is gone before it says it is done, so
    // that a wait for `done` is a wait for the disc to be let go.
    read(root);
    const std::lock_guard lock(mutex);
    result.checked = latest.checked;
    result.stopped = stop;
    done = true;
    ended.notify_all();
}

void ReadBackRun::Shared::read(const QString &root)
{
    const DiscReadBack source(root);
    const std::vector<Item> files = list(source, root);
    {
        const std::lock_guard lock(mutex);
        latest.total = int(std::min<std::size_t>(files.size(), std::size_t(INT_MAX)));
        result.total = latest.total;
        changed = true;
    }
    std::atomic<std::size_t> next{0};
    const auto reader = [&] {
        std::vector<char> buffer(static_cast<std::size_t>(BlockSize));
        for (;;) {
            if (stop)
                return;
            const std::size_t i = next++;
            if (i >= files.size())
                return;
            check(source, files[i], i, buffer);
        }
    };
    std::vector<std::thread> helpers;
    if (source.readsSideBySide() && files.size() > 1) {
        const std::size_t cores = Sdk::usableCores();
        const std::size_t wanted = std::min<std::size_t>({MostReaders, cores, files.size()}) - 1;
        Sdk::startWorkers(helpers, wanted, reader);
    }
    reader();
    for (std::thread &helper : helpers)
        helper.join();
}

ReadBackRun::ReadBackRun(QObject *parent)
    : QObject(parent)
    , m_tick(new QTimer(this))
{
    m_tick->setInterval(Interval);
    connect(m_tick, &QTimer::timeout, this, &ReadBackRun::tick);
}

ReadBackRun::~ReadBackRun()
{
    if (m_shared) {
        m_shared->stop = true;
        join();
    }
}

QString ReadBackRun::Join(const QString &dirName, const QString &name)
{
    if (dirName.endsWith(QLatin1Char('\\')) || dirName.endsWith(QLatin1Char('/')))
        return dirName + name;
    // Drive letters take the backslash; mounted folders the slash.
    const bool drive = dirName.size() >= 2 && dirName.at(1) == QLatin1Char(':');
    return dirName + (drive ? QLatin1Char('\\') : QLatin1Char('/')) + name;
}

void ReadBackRun::start(const QString &root, std::function<bool()> stopAsked)
{
    if (m_shared) {
        m_shared->stop = true;
        join();
    }
    m_shared = std::make_shared<Shared>();
    m_stopAsked = std::move(stopAsked);
    m_unlisted.clear();
    m_unreadable.clear();
    m_running = true;
    // The walk shares only its own state; a run destroyed while a read
    // hangs leaves it nothing that goes away under it.
    try {
        m_thread = std::thread([shared = m_shared, root] { shared->walk(root); });
    } catch (const std::system_error &) {
        // No thread to be had: the walk is done here, late but whole.
        m_shared->walk(root);
    }
    m_tick->start();
}

void ReadBackRun::stop()
{
    if (m_shared)
        m_shared->stop = true;
}

bool ReadBackRun::join()
{
    bool done = false;
    {
        std::unique_lock lock(m_shared->mutex);
        done = m_shared->ended.wait_for(lock, JoinBound, [this] { return m_shared->done; });
    }
    if (m_thread.joinable()) {
        if (done)
            m_thread.join();
        else
            m_thread.detach();
    }
    return done;
}

bool ReadBackRun::Stopping()
{
    if (!m_shared->stop && m_stopAsked && m_stopAsked())
        m_shared->stop = true;
    return m_shared->stop;
}

void ReadBackRun::tick()
{
    if (!m_shared)
        return;
    // The shared state may be replaced by a slot that starts a new run.
    const std::shared_ptr<Shared> shared = m_shared;
    ReadBackProgress latest;
    bool changed = false;
    bool done = false;
    ReadBackResult result;
    {
        const std::lock_guard lock(shared->mutex);
        std::swap(changed, shared->changed);
        if (changed)
            latest = shared->latest;
        m_unlisted.append(std::move(shared->unlisted));
        shared->unlisted.clear();
        std::move(shared->unreadable.begin(), shared->unreadable.end(), std::back_inserter(m_unreadable));
        shared->unreadable.clear();
        done = shared->done;
        if (done)
            result = shared->result;
    }
    // Each report may let the window's events run (a log line does), and
    // the user's Cancel among them.
    QElapsedTimer spent;
    spent.start();
    const auto more = [&] { return !Stopping() && spent.elapsed() < Interval * 3 / 5; };
    // Copies: a slot may start another run, which clears the queues.
    while (!m_unlisted.isEmpty() && more()) {
        const QString folder = m_unlisted.takeFirst();
        Q_EMIT unlisted(folder);
    }
    std::size_t files = 0;
    while (m_unlisted.isEmpty() && files < m_unreadable.size() && more()) {
        const auto [path, endedEarly] = m_unreadable[files++];
        Q_EMIT unreadable(path, endedEarly);
    }
    if (shared != m_shared)
        return;
    m_unreadable.erase(m_unreadable.begin(), m_unreadable.begin() + std::ptrdiff_t(files));
    if (Stopping()) {
        m_unlisted.clear();
        m_unreadable.clear();
    }
    if (changed)
        Q_EMIT progress(latest);
    if (!done || !m_unlisted.isEmpty() || !m_unreadable.empty())
        return;
    m_tick->stop();
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    result.stopped = result.stopped || shared->stop;
    Q_EMIT finished(result);
}
