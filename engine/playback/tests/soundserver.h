#pragma once
// A private PulseAudio server for a test that listens to what is played:
// one null sink ("corvanth") whose monitor can be recorded, reachable only
// through its own socket, which PULSE_SERVER names while the server runs.
// Where no server can run here, running() is false and why() says so.
// Start it before the first sound output of the process is asked for.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

namespace corvanth::engine::playback::test {

class SoundServer {
public:
    SoundServer()
    {
        m_previous = qgetenv("PULSE_SERVER");
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
        m_server.setProcessEnvironment(env);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no"),
                        QStringLiteral("--log-target=stderr"),
                        QStringLiteral("--load=module-null-sink sink_name=corvanth"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!m_server.waitForStarted(10000)) {
            m_why = QStringLiteral("pulseaudio does not start here");
            return;
        }
        qputenv("PULSE_SERVER", "unix:" + socket.toLocal8Bit());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000 && m_server.state() == QProcess::Running) {
            if (QFile::exists(socket) && pactl({QStringLiteral("info")}).contains("Default Sink: corvanth"))
                return;
            QThread::msleep(100);
        }
        m_why = QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(m_server.readAll());
        stop();
    }

    ~SoundServer() { stop(); }

    bool running() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }

    QByteArray pactl(const QStringList &args) const
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }

    // How many streams play into the server now.
    int streams() const
    {
        const QByteArray out = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        return int(out.count('\n'));
    }

    // Records what reaches the sink, from record() to heard(), as 16-bit
    // stereo PCM at 44.1 kHz. The monitor starts delivering a moment after
    // it is opened: record before playing.
    void record()
    {
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("--device=corvanth.monitor"), QStringLiteral("--latency-msec=20"),
                          QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                          QStringLiteral("--channels=2")});
        m_recorder.waitForStarted(5000);
        QThread::msleep(1000);
    }

    QByteArray heard()
    {
        m_recorder.terminate();
        m_recorder.waitForFinished(5000);
        return m_recorder.readAllStandardOutput();
    }

    void stop()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
        if (m_recorder.state() != QProcess::NotRunning) {
            m_recorder.kill();
            m_recorder.waitForFinished(5000);
        }
        qputenv("PULSE_SERVER", m_previous);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QByteArray m_previous;
    QString m_why;
};

struct Loudness {
    int peak = 0;          // the loudest sample
    double audibleSeconds; // how long any sample was louder than a whisper
};

inline Loudness loudnessOf(const QByteArray &pcm)
{
    Loudness l;
    qsizetype audibleFrames = 0;
    for (qsizetype i = 0; i + 3 < pcm.size(); i += 4) {
        int frame = 0;
        for (int c = 0; c < 2; ++c) {
            const auto lo = quint16(quint8(pcm[i + 2 * c])), hi = quint16(quint8(pcm[i + 2 * c + 1]));
            frame = std::max(frame, std::abs(int(qint16(quint16(lo | hi << 8)))));
        }
        l.peak = std::max(l.peak, frame);
        audibleFrames += frame > 100;
    }
    l.audibleSeconds = double(audibleFrames) / 44100;
    return l;
}

} // namespace corvanth::engine::playback::test
