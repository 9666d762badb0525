#include "engine/playback/playbackworker.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "engine/playback/pcmdevice.h"

namespace corvanth::engine::playback {

namespace {

constexpr int kTickMs = 50;
constexpr qint64 kBytesPerSecond = 44100 * 4;
// How far a silent playback reads ahead of the clock, as a sound output's
// buffer would.
constexpr qint64 kSilentLeadMs = 200;

QAudioFormat cdFormat()
{
    QAudioFormat f;
    f.setSampleRate(44100);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

} // namespace

PlaybackWorker::PlaybackWorker(Finished finished) : m_finished(std::move(finished)), m_tick(new QTimer(this))
{
    // A child, so that it moves to the player's thread with the worker.
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &PlaybackWorker::tick);
}

PlaybackWorker::~PlaybackWorker()
{
    release();
}

void PlaybackWorker::start(quint64 generation, std::shared_ptr<cd::PcmSource> source)
{
    release();
    m_generation = generation;
    m_pcm = std::make_unique<PcmDevice>(std::move(source));
    m_clock.start();
    m_tick->start();
    // Asked for every playback, so that a change of the desktop's default
    // output is followed.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(cdFormat()))
        return silence();
    m_sink = new QAudioSink(device, cdFormat(), this);
    m_sink->start(m_pcm.get());
    if (m_sink->error() != QAudio::NoError)
        silence();
}

void PlaybackWorker::stop()
{
    release();
}

void PlaybackWorker::tick()
{
    if (!m_pcm)
        return;
    if (m_sink && m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError)
        silence();
    const qint64 elapsedMs = m_clock.elapsed();
    if (!m_sink) {
        const qint64 due = (elapsedMs + kSilentLeadMs) * kBytesPerSecond / 1000;
        if (due > m_pcm->delivered())
            m_pcm->discard((due - m_pcm->delivered()) & ~qint64(3));
    }
    // The music has been heard when the clock has run as long as all of it
    // lasts; the output's own state says only that its buffer ran dry.
    if (m_pcm->ended() && elapsedMs >= m_pcm->delivered() * 1000 / kBytesPerSecond) {
        const quint64 generation = m_generation;
        release();
        m_finished(generation);
    }
}

void PlaybackWorker::silence()
{
    if (!m_sink)
        return;
    m_sink->stop();
    delete m_sink;
    m_sink = nullptr;
}

void PlaybackWorker::release()
{
    m_tick->stop();
    silence();
    m_pcm.reset();
}

} // namespace corvanth::engine::playback
