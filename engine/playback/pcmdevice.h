#pragma once
// Decoded PCM as a read-only sequential QIODevice, the form a sound output
// pulls its data in. Lives on the playback thread; reads the source there.

#include <QIODevice>

#include <memory>

#include "engine/cd/tracksource.h"

namespace corvanth::engine::playback {

class PcmDevice : public QIODevice {
public:
    explicit PcmDevice(std::shared_ptr<cd::PcmSource> source);

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_ended; }
    // The source has given all it had (its end, or a failure).
    bool ended() const { return m_ended; }
    // Bytes handed out so far.
    qint64 delivered() const { return m_delivered; }
    // Reads and drops up to `bytes` bytes, as a listener without a sound
    // device would hear them; returns how many there were.
    qint64 discard(qint64 bytes);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<cd::PcmSource> m_source;
    bool m_ended = false;
    qint64 m_delivered = 0;
};

} // namespace corvanth::engine::playback
