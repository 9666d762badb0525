#pragma once
// One playback at a time on the player's thread: the PCM goes to the
// desktop's default sound output through a QAudioSink; without a sound
// device, or when the output fails midway, the rest is read at the pace it
// would be heard, so a playback always lasts about as long as its music.
// Every member runs on the thread the worker lives on.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

#include "engine/cd/tracksource.h"

class QAudioSink;

namespace corvanth::engine::playback {

class PcmDevice;

class PlaybackWorker : public QObject {
    Q_OBJECT

public:
    // Called on the worker's thread when the playback of that generation
    // has played to its end (not after stop()).
    using Finished = std::function<void(quint64 generation)>;

    explicit PlaybackWorker(Finished finished);
    ~PlaybackWorker() override;

    // Ends what plays now and starts the source.
    void start(quint64 generation, std::shared_ptr<cd::PcmSource> source);
    // Ends what plays now, silently for the caller.
    void stop();

private:
    void tick();
    void silence(); // goes on without the sound output
    void release();

    Finished m_finished;
    QTimer *m_tick;
    QElapsedTimer m_clock;
    quint64 m_generation = 0;
    std::unique_ptr<PcmDevice> m_pcm;
    QAudioSink *m_sink = nullptr;
};

} // namespace corvanth::engine::playback
