#pragma once
// Holds a program a test starts at the first opening of one file or folder
// (openhold.c, preloaded into it): the test waits until the program is
// there, acts while it waits, and lets it go on. Whatever the machine's
// pace, the program is then where the test says, not somewhere near it.
// Needs OPENHOLD_LIBRARY, the preloaded library's path, from the build.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

class OpenHold
{
public:
    explicit OpenHold(const QString &path) : m_path(path)
    {
        m_ready = m_pipes.isValid() && ::mkfifo(pipe("arrived").constData(), 0600) == 0
            && ::mkfifo(pipe("release").constData(), 0600) == 0;
        // Open before the program starts, so that its side never waits for
        // the test to come.
        m_arrived = m_ready ? ::open(pipe("arrived").constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        m_ready = m_arrived >= 0;
    }
    ~OpenHold()
    {
        release();
        if (m_arrived >= 0)
            ::close(m_arrived);
    }
    OpenHold(const OpenHold &) = delete;
    OpenHold &operator=(const OpenHold &) = delete;

    bool ready() const { return m_ready; }

    // The program started with this environment is held at the path.
    void addTo(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OPENHOLD_LIBRARY));
        environment.insert(QStringLiteral("CORVANTH_OPENHOLD_AT"), m_path);
        environment.insert(QStringLiteral("CORVANTH_OPENHOLD_PIPES"), m_pipes.path());
        // A sanitized build's runtime would refuse to come after the
        // preloaded library.
        QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        asan += (asan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("verify_asan_link_order=0");
        environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    }

    // True once the program is held there; false when it ended first or did
    // not come within `ms`, which only a program that never gets there
    // takes.
    bool waitArrived(const QProcess &program, int ms)
    {
        for (int waited = 0; waited < ms && program.state() != QProcess::NotRunning; waited += 100) {
            pollfd here = {m_arrived, POLLIN, 0};
            if (::poll(&here, 1, 100) > 0 && (here.revents & POLLIN)) {
                char byte;
                return ::read(m_arrived, &byte, 1) == 1;
            }
        }
        return false;
    }

    // Lets the held program go on; nothing when it is not held.
    void release()
    {
        if (m_released)
            return;
        const int fd = ::open(pipe("release").constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return; // no one is held
        m_released = true;
        const char go = 'g';
        [[maybe_unused]] const ssize_t n = ::write(fd, &go, 1);
        ::close(fd);
    }

private:
    QByteArray pipe(const char *name) const { return QFile::encodeName(m_pipes.filePath(QString::fromLatin1(name))); }

    QString m_path;
    QTemporaryDir m_pipes;
    bool m_ready = false;
    bool m_released = false;
    int m_arrived = -1;
};
