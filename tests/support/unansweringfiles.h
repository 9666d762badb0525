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
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/filewatch.h"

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
        m_watch = std::make_unique<FileWatch>(m_folder.path(), IN_OPEN);
        m_ready = m_ready && m_watch->ready();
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
        QStringList opened = m_watch->opened();
        if (m_pipeOpened.load() && !opened.contains(QStringLiteral("pipe")))
            opened.append(QStringLiteral("pipe"));
        return opened;
    }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
    std::unique_ptr<FileWatch> m_watch;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pipeOpened{false};
    std::thread m_freer;
};
