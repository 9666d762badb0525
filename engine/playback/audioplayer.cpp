#include "engine/playback/audioplayer.h"

#include <QMetaObject>
#include <QThread>

#include "engine/playback/playbackworker.h"

namespace corvanth::engine::playback {

namespace {

// A sound server that hangs must not hang the program's end with it.
constexpr unsigned long kStopWaitMs = 5000;

} // namespace

AudioPlayer::AudioPlayer() : m_state(std::make_shared<State>()), m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("AudioPlayer"));
    m_worker = new PlaybackWorker([state = m_state](quint64 generation) {
        // A playback that ended after a newer play() or stop() speaks for
        // nothing any more.
        std::lock_guard lock(state->mutex);
        if (generation == state->generation)
            state->playing = false;
    });
    m_worker->moveToThread(m_thread);
    // The sound output belongs to the worker and must be closed on its thread.
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

AudioPlayer::~AudioPlayer()
{
    stop();
    m_thread->quit();
    // A thread that does not end is left to itself rather than destroyed
    // under its own feet.
    if (m_thread->wait(kStopWaitMs))
        delete m_thread;
}

void AudioPlayer::play(std::unique_ptr<cd::PcmSource> source)
{
    quint64 generation;
    {
        std::lock_guard lock(m_state->mutex);
        generation = ++m_state->generation;
        m_state->playing = true;
    }
    std::shared_ptr<cd::PcmSource> shared(std::move(source));
    PlaybackWorker *worker = m_worker;
    QMetaObject::invokeMethod(m_worker, [worker, generation, shared] { worker->start(generation, shared); },
                              Qt::QueuedConnection);
}

void AudioPlayer::stop()
{
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->generation;
        m_state->playing = false;
    }
    PlaybackWorker *worker = m_worker;
    QMetaObject::invokeMethod(m_worker, [worker] { worker->stop(); }, Qt::QueuedConnection);
}

bool AudioPlayer::playing() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->playing;
}

} // namespace corvanth::engine::playback
