#include "mediacompiler/encoder/ffencoder.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <sys/resource.h>

TFFEncoder::TFFEncoder(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<TFFProgress>();
    qRegisterMetaType<TFFTerminate>();
}

TFFEncoder::~TFFEncoder()
{
    // No signal leaves a dying encoder: its queued events go with it.
    Stop();
    if (thread_) {
        thread_->wait();
        delete thread_;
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
    if (!Busy() && task >= 0 && task < static_cast<int>(tasks_.size()))
        tasks_.erase(tasks_.begin() + task);
}

bool TFFEncoder::Start()
{
    if (Busy())
        return false;
    stop_ = false;
    thread_ = QThread::create([this, tasks = tasks_, threads = threads_]() mutable {
        Work(std::move(tasks), threads);
    });
    connect(thread_, &QThread::finished, this, [this] {
        thread_->deleteLater();
        thread_ = nullptr;
        Q_EMIT OnTerminate(TFFTerminate{-1, !stop_, false, {}});
    });
    thread_->start(QThread::LowestPriority);
    return true;
}

void TFFEncoder::Stop()
{
    stop_ = true;
}

void TFFEncoder::Wait()
{
    if (thread_)
        thread_->wait();
    // Delivers what the worker queued, the final termination included.
    QCoreApplication::sendPostedEvents(this);
}

void TFFEncoder::Work(std::vector<Task> tasks, int threads)
{
    // Qt's lowest priority is no change on Linux; a nice value is, and the
    // encoder's slice threads inherit it.
    setpriority(PRIO_PROCESS, 0, 19);
    using Clock = std::chrono::steady_clock;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task &task = tasks[i];
        if (!task.hasOutput)
            continue;
        TFFTerminate end{static_cast<int>(i), false, false, {}};
        if (stop_) {
            QMetaObject::invokeMethod(this, [this, end] { Q_EMIT OnTerminate(end); }, Qt::QueuedConnection);
            continue;
        }
        Clock::time_point lastReport{};
        Encoder::TranscodeJob job;
        job.source = task.source.toStdString();
        job.target = task.target.toStdString();
        job.settings = task.settings;
        job.threads = threads;
        job.stop = &stop_;
        job.onProgress = [this, &lastReport](const Encoder::Progress &p) {
            // A dozen updates a second is all a progress bar can show.
            const auto now = Clock::now();
            if (now - lastReport < std::chrono::milliseconds(80))
                return;
            lastReport = now;
            const TFFProgress progress{p.totalDuration, p.currentDuration, p.currentSize};
            QMetaObject::invokeMethod(this, [this, progress] { Q_EMIT OnProgress(progress); },
                                      Qt::QueuedConnection);
        };
        const Encoder::Result result = Encoder::Transcode(job);
        end.Finished = result.outcome == Encoder::Outcome::Finished;
        end.Exception = result.outcome == Encoder::Outcome::Failed;
        end.ExceptionMsg = QString::fromStdString(result.error);
        QMetaObject::invokeMethod(this, [this, end] { Q_EMIT OnTerminate(end); }, Qt::QueuedConnection);
    }
}
