#pragma once
// What happens to the files of one folder from now on, as inotify tells it:
// which were opened, and which were closed after an open for writing. The
// kernel queues an event when the open or close happens, so reading them
// after the code under test has returned misses none, and the watch sees
// the opens of root as of anyone else.
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

class FileWatch
{
public:
    explicit FileWatch(const QString &folder, uint32_t mask = IN_OPEN | IN_CLOSE_WRITE)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_ready = m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask) >= 0;
    }
    ~FileWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    bool ready() const { return m_ready; }

    // The names of the folder's files (not of its subfolders) that got an
    // event of `mask` since the watch began, once each, in their order.
    QStringList files(uint32_t mask)
    {
        read();
        QStringList names;
        for (const Event &e : m_events)
            if ((e.mask & mask) && !names.contains(e.name))
                names.append(e.name);
        return names;
    }
    QStringList opened() { return files(IN_OPEN); }
    QStringList closedAfterWriting() { return files(IN_CLOSE_WRITE); }

private:
    struct Event {
        QString name;
        uint32_t mask;
    };

    void read()
    {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    m_events.append({QFile::decodeName(event->name), event->mask});
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

    int m_fd = -1;
    bool m_ready = false;
    QList<Event> m_events;
};
