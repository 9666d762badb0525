#pragma once
// The read-back of a written disc, off the window's thread: the folders
// below the root are listed first, depth first in the order each listing
// gives, so that the count shown is the disc's own; then every regular file
// is read to its end in large blocks, by several readers where the medium
// allows it (DiscReadBack::readsSideBySide) and by one, in the listing's
// order, on a real drive. Nothing is compared: a file passes when every
// byte up to its size could be read. A folder that cannot be listed fails
// the verification; symbolic links are not followed.
//
// The window hears of it on its own thread, never more often than every
// Interval ms: `progress` with the newest figures only, each unreadable
// file and each unlisted folder once, in the order found, and `finished`
// last, once a run. The reports of one interval take at most about three
// fifths of it (a disc of thousands of unreadable files is reported over the
// following intervals), and the stop is asked before each: once it is
// given, the reports not yet made are left out and the run ends as soon
// as its readers have. A stop ends the reads after the blocks in hand; the
// file a stop cuts short is neither good nor unreadable. The counts are
// the run's own, whatever was reported.
//
// Created, started and destroyed on the user-interface thread; destroying a
// running one stops it and waits for its threads, boundedly.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

class QTimer;

struct ReadBackProgress
{
    // Files reached so far (being read or read).
    int checked = 0;
    // Files the disc holds; -1 while its folders are still being listed.
    int total = -1;
    int unreadable = 0;
    // The file most recently reached, its size and how much of it was read
    // (whole percent, cut down: 99.9 % shows 99).
    QString name;
    QString path;
    qint64 size = 0;
    int percent = 0;
};

struct ReadBackResult
{
    int checked = 0;
    int total = 0;
    int unreadable = 0;
    // Folders below the root that could not be listed.
    QStringList unlisted;
    // Whether the root itself could be listed (a disc without a file system
    // cannot).
    bool rootListed = false;
    bool stopped = false;
};

class ReadBackRun : public QObject
{
    Q_OBJECT

public:
    // The longest the window waits for news (20 updates a second).
    static constexpr int Interval = 50;
    // The size of one read.
    static constexpr qint64 BlockSize = 1 << 20;

    explicit ReadBackRun(QObject *parent = nullptr);
    ~ReadBackRun() override;

    // Reads back everything below `root` ("E:" or a mounted folder).
    // `stopAsked`, when given, is asked on this thread at every interval;
    // true stops the run as stop() does. A run already going is stopped
    // first.
    void start(const QString &root, std::function<bool()> stopAsked = {});
    void stop();
    // From start() until `finished` was emitted.
    bool running() const { return m_running; }

    // "E:" + "a" -> "E:\a"; a mounted folder takes the slash.
    static QString Join(const QString &dirName, const QString &name);

Q_SIGNALS:
    void progress(const ReadBackProgress &progress);
    // `endedEarly`: the read stopped short of the size, rather than failing
    // or the file not opening at all.
    void unreadable(const QString &path, bool endedEarly);
    void unlisted(const QString &folder);
    void finished(const ReadBackResult &result);

private:
    struct Shared;
    void tick();
    // Waits for the walk's threads after a stop; false when they did not end
    // within the bound (they are then left to end on their own).
    bool join();

    // Whether the stop was given (by stop() or `stopAsked`).
    bool Stopping();

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    // The reports the walk made that the window has not heard yet.
    QStringList m_unlisted;
    std::vector<std::pair<QString, bool>> m_unreadable;
    QTimer *m_tick = nullptr;
    std::function<bool()> m_stopAsked;
    bool m_running = false;
};
