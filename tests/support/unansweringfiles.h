#pragma once
// A folder of files that must never be opened just to be listed: a named
// pipe (an open for reading waits for a writer, maybe for ever) and a
// regular file whose content says PDF while its name says nothing. The
// folder notes every open of a file in it (inotify); a helper thread sets
// free whoever waits on the pipe, so a lister that opens it fails its test
// instead of hanging it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

class UnansweringFiles
{
public:
    UnansweringFiles()
    {
        const QByteArray pipe = QFile::encodeName(pipePath());
        m_ready = mkfifo(pipe.constData(), 0600) == 0;
        QFile pdf(m_folder.filePath(QStringLiteral("notes")));
        m_ready = m_ready && pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") > 0;
        pdf.close();
        QFile text(m_folder.filePath(QStringLiteral("a.txt")));
        m_ready = m_ready && text.open(QIODevice::WriteOnly);
        text.close();
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_ready = m_ready && m_watch >= 0
            && inotify_add_watch(m_watch, QFile::encodeName(m_folder.path()).constData(), IN_OPEN) >= 0;
        m_freer = std::thread([this, pipe] {
            while (!m_stop.load()) {
                // Succeeds only while a reader waits in open(): closing at
                // once hands it an end of file.
                const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_pipeOpened.store(true);
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~UnansweringFiles()
    {
        m_stop.store(true);
        m_freer.join();
        if (m_watch >= 0)
            ::close(m_watch);
    }
    UnansweringFiles(const UnansweringFiles &) = delete;
    UnansweringFiles &operator=(const UnansweringFiles &) = delete;

    bool ready() const { return m_ready; }
    QString path() const { return m_folder.path(); }
    QString pipePath() const { return m_folder.filePath(QStringLiteral("pipe")); }
    QStringList names() const { return {QStringLiteral("a.txt"), QStringLiteral("notes"), QStringLiteral("pipe")}; }

    // The files of the folder opened since it was made (the folder's own
    // openings for listing it are not counted).
    QStringList opened()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    m_opened.append(QString::fromLocal8Bit(event->name));
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        if (m_pipeOpened.load() && !m_opened.contains(QStringLiteral("pipe")))
            m_opened.append(QStringLiteral("pipe"));
        return m_opened;
    }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
    int m_watch = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pipeOpened{false};
    std::thread m_freer;
    QStringList m_opened;
};
