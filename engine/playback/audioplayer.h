#pragma once
// Plays decoded audio on a thread of its own, one playback at a time, for
// the audio program's Play and Stop. Whether anything is heard depends on
// the desktop's sound output; without one a playback still lasts as long as
// its music, so the program behaves the same.
//
// play(), stop() and playing() are for one owning thread (the component's);
// they return at once, and the sound output is opened and closed on the
// player's thread. Needs a running Qt application object.

#include <QtGlobal>

#include <memory>
#include <mutex>

#include "engine/cd/tracksource.h"

class QThread;

namespace corvanth::engine::playback {

class PlaybackWorker;

class AudioPlayer {
public:
    AudioPlayer();
    // Stops the playback and ends the thread, waiting for it a few seconds
    // at most.
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer &) = delete;
    AudioPlayer &operator=(const AudioPlayer &) = delete;

    // Ends what plays now and plays the source to its end.
    void play(std::unique_ptr<cd::PcmSource> source);
    void stop();
    // True from play() until the music has been played or stop() was called.
    bool playing() const;

private:
    // Shared with the worker, which may outlive a player that gave up
    // waiting for it.
    struct State {
        std::mutex mutex;
        quint64 generation = 0; // of the newest play() or stop()
        bool playing = false;
    };

    std::shared_ptr<State> m_state;
    QThread *m_thread = nullptr;
    PlaybackWorker *m_worker = nullptr;
};

} // namespace corvanth::engine::playback
