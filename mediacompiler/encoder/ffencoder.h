#pragma once
// The media program's video encoder: a list of conversion tasks run one
// after another on a worker thread at the lowest priority, reporting
// progress and each task's end as signals delivered on the thread that owns
// the encoder (the user-interface thread).
#include "mediacompiler/encoder/dvdtranscode.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

struct TFFProgress
{
    qint64 TotalDuration = 0;    // microseconds
    qint64 CurrentDuration = 0;  // microseconds
    qint64 CurrentSize = 0;      // bytes
};

struct TFFTerminate
{
    int TaskIndex = -1;          // -1 once all tasks have ended
    bool Finished = false;       // the task's output is complete
    bool Exception = false;      // the task failed; ExceptionMsg says why
    QString ExceptionMsg;
};

class TFFEncoder : public QObject
{
    Q_OBJECT
public:
    explicit TFFEncoder(QObject *parent = nullptr);
    ~TFFEncoder() override;

    // Tasks can be changed only while the encoder is idle.
    void ClearTasks();
    // The task's index, or below 0 when the source cannot be opened.
    int AddTask(const QString &fileName);
    // Below 0 when the options are not a valid DVD-Video conversion.
    int SetOutput(int task, const QString &fileName, const QString &options);
    void RemoveTask(int task);
    // Converts every task that has an output; false when already running.
    bool Start();
    // Ends the running task within a frame; its output is removed and every
    // task still waiting ends unfinished.
    void Stop();
    bool Busy() const { return thread_ != nullptr; }
    // Stops the worker and blocks until it has ended, at most `ms`; false
    // when it still runs. What it queued, the final termination included,
    // is delivered before this returns.
    static constexpr unsigned long kWaitBoundMs = 30000;
    bool Wait(unsigned long ms = kWaitBoundMs);

    // Slice threads for the MPEG-2 encoder; 0 is one per core.
    void SetThreads(int threads) { threads_ = threads; }
    QString LastErrMsg() const { return lastError_; }

Q_SIGNALS:
    void OnProgress(const TFFProgress &progress);
    void OnTerminate(const TFFTerminate &termination);

private:
    struct Task
    {
        QString source;
        QString target;
        Encoder::DvdSettings settings;
        bool hasOutput = false;
    };
    // What the worker shares with the encoder: the stop request and where
    // its events go, cut when the encoder stops waiting for it.
    struct Link;
    static void Work(const std::shared_ptr<Link> &link, std::vector<Task> tasks, int threads);
    std::shared_ptr<Link> link_;

    std::vector<Task> tasks_;
    QString lastError_;
    int threads_ = 0;
    QThread *thread_ = nullptr;
};
