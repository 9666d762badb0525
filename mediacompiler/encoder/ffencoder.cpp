/*
 * Runs a list of DVD conversions on a worker thread and hands progress and task ends back to the
 * encoder's own thread as queued signals. Start copies the tasks into a QThread that runs Work,
 * which calls Encoder::Transcode for each task with an output. A shared Link carries the stop flag
 * and the route back: worker events pass through Link::post, and cut closes that route once the
 * encoder no longer waits. When the thread ends, a final termination with TaskIndex -1 follows the
 * per-task ones, and Busy is false again.
 */
#include "mediacompiler/encoder/ffencoder.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <QDeadlineTimer>

#include <chrono>
#include <mutex>
#include <sys/resource.h>

struct TFFEncoder::Link
{
    std::atomic<bool> stop{false};
    std::mutex mutex;
    TFFEncoder *owner = nullptr;

    // Queued to the encoder's thread while the encoder waits for the worker
    // or has not let go of it; dropped after that.
    void post(std::function<void(TFFEncoder &)> f)
    {
        std::lock_guard lock(mutex);
        // The owner is read and the event is queued under the lock, so cut cannot clear it in
        // between and no event is queued to an encoder that has let go.
        if (TFFEncoder *o = owner)
            QMetaObject::invokeMethod(o, [o, f = std::move(f)] { f(*o); }, Qt::QueuedConnection);
    }
    void cut()
    {
        std::lock_guard lock(mutex);
        owner = nullptr;
    }
};

TFFEncoder::TFFEncoder(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<TFFProgress>();
    qRegisterMetaType<TFFTerminate>();
}

TFFEncoder::~TFFEncoder()
{
    // No signal leaves a dying encoder: its queued events go with it. A
    // worker that does not stop in time reaches nothing of it afterwards
    // and its thread frees itself when it ends.
    Stop();
    // Cutting before waiting means that no event queued from now on reaches this dying object.
    if (link_)
        link_->cut();
    if (thread_) {
        if (thread_->wait(QDeadlineTimer(qint64(kWaitBoundMs)))) {
            delete thread_;
        } else {
            qWarning("TFFEncoder: the conversion did not stop in time");
            // A thread that is still running must no longer call the finished slot, which would
            // touch this object; it deletes itself instead.
            QObject::disconnect(thread_, nullptr, this, nullptr);
            connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        }
    }
}

void TFFEncoder::ClearTasks()
{
    if (!Busy())
        tasks_.clear();
}

int TFFEncoder::AddTask(const QString &fileName)
{
    if (Busy()) {
        lastError_ = QStringLiteral("The encoder is busy");
        return -1;
    }
    const std::string error = Encoder::ProbeSource(fileName.toStdString());
    if (!error.empty()) {
        lastError_ = QString::fromStdString(error);
        return -1;
    }
    // The index stays valid only until RemoveTask erases an earlier task.
    tasks_.push_back(Task{fileName, {}, {}, false});
    return static_cast<int>(tasks_.size()) - 1;
}

int TFFEncoder::SetOutput(int task, const QString &fileName, const QString &options)
{
    if (Busy() || task < 0 || task >= static_cast<int>(tasks_.size()) || fileName.isEmpty()) {
        lastError_ = QStringLiteral("No such task");
        return -1;
    }
    std::string error;
    const auto settings = Encoder::ParseDvdOptions(options.toStdString(), error);
    if (!settings) {
        lastError_ = QString::fromStdString(error);
        return -1;
    }
    Task &t = tasks_[static_cast<size_t>(task)];
    t.target = fileName;
    t.settings = *settings;
    t.hasOutput = true;
    return 0;
}

void TFFEncoder::RemoveTask(int task)
{
    // Every later task's index drops by one.
    if (!Busy() && task >= 0 && task < static_cast<int>(tasks_.size()))
        tasks_.erase(tasks_.begin() + task);
}

bool TFFEncoder::Start()
{
    if (Busy())
        return false;
    if (link_)
        link_->cut();
    link_ = std::make_shared<Link>();
    link_->owner = this;
    // The worker gets copies of the tasks and the Link, so it never touches this object's members.
    thread_ = QThread::create([link = link_, tasks = tasks_, threads = threads_]() mutable {
        Work(link, std::move(tasks), threads);
    });
    // The finished signal arrives on this object's thread. By then the worker's own posts were
    // queued, so the -1 termination comes after the task ends.
    connect(thread_, &QThread::finished, this, [this, link = link_] {
        thread_->deleteLater();
        // This is cleared before the signal is emitted, so a slot sees Busy false and may call
        // Start again.
        thread_ = nullptr;
        // Finished is true only when no stop was requested during this run.
        Q_EMIT OnTerminate(TFFTerminate{-1, !link->stop, false, {}});
    });
    thread_->start(QThread::LowestPriority);
    return true;
}

void TFFEncoder::Stop()
{
    if (link_)
        link_->stop = true;
}

bool TFFEncoder::Wait(unsigned long ms)
{
    Stop();
    if (thread_ && !thread_->wait(QDeadlineTimer(qint64(ms))))
        return false;
    // Delivers what the worker queued, the final termination included.
    QCoreApplication::sendPostedEvents(this);
    return true;
}

void TFFEncoder::Work(const std::shared_ptr<Link> &link, std::vector<Task> tasks, int threads)
{
    // Qt's lowest priority is no change on Linux; a nice value is, and the
    // encoder's slice threads inherit it.
    setpriority(PRIO_PROCESS, 0, 19);
    using Clock = std::chrono::steady_clock;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task &task = tasks[i];
        // A task without an output gets no termination signal.
        if (!task.hasOutput)
            continue;
        TFFTerminate end{static_cast<int>(i), false, false, {}};
        // Once a stop is set, each remaining task still reports an end, with Finished and
        // Exception both false.
        if (link->stop) {
            link->post([end](TFFEncoder &e) { Q_EMIT e.OnTerminate(end); });
            continue;
        }
        // The epoch start lets the first report through at once. Reports at 0, 30 and 90 ms send
        // only the first and the third.
        Clock::time_point lastReport{};
        Encoder::TranscodeJob job;
        job.source = task.source.toStdString();
        job.target = task.target.toStdString();
        job.settings = task.settings;
        job.threads = threads;
        job.stop = &link->stop;
        job.onProgress = [&link, &lastReport](const Encoder::Progress &p) {
            // A dozen updates a second is all a progress bar can show.
            const auto now = Clock::now();
            if (now - lastReport < std::chrono::milliseconds(80))
                return;
            lastReport = now;
            const TFFProgress progress{p.totalDuration, p.currentDuration, p.currentSize};
            link->post([progress](TFFEncoder &e) { Q_EMIT e.OnProgress(progress); });
        };
        const Encoder::Result result = Encoder::Transcode(job);
        end.Finished = result.outcome == Encoder::Outcome::Finished;
        // A Stopped outcome sets neither Finished nor Exception.
        end.Exception = result.outcome == Encoder::Outcome::Failed;
        end.ExceptionMsg = QString::fromStdString(result.error);
        link->post([end](TFFEncoder &e) { Q_EMIT e.OnTerminate(end); });
    }
}
