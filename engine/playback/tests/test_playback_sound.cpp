// Playback heard by a real sound server: a private PulseAudio with a null
// sink, whose monitor is recorded. Skipped where PulseAudio cannot run.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/audio/tests/audiofixtures.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/playback/tests/soundserver.h"

using namespace corvanth::engine::audio::test;
using namespace corvanth::engine::playback::test;

namespace {

const AudioFormat kMp3{"mp3", "mp3", "libmp3lame"};

class HeardPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process keeps talking to the first server it found; ctest
        // runs every test in a process of its own.
        static int servers = 0;
        if (++servers > 1)
            GTEST_SKIP() << "one sound server per process: run the tests one at a time";
        if (!m_server.running())
            GTEST_SKIP() << m_server.why().toStdString();
    }

    QString tone(double seconds)
    {
        Tone t;
        t.seconds = seconds;
        const QString path = makeAudio(QDir(m_dir.path()), QStringLiteral("tone"), kMp3, t);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    bool waitFor(const std::function<bool()> &done, int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    SoundServer m_server;
    QTemporaryDir m_dir;
    TFoxBurnerSDK m_sdk;
};

} // namespace

TEST_F(HeardPlayback, TheMusicReachesTheSinkAndTheStreamEndsWithIt)
{
    const QString path = tone(2.5);
    m_server.record();
    ASSERT_TRUE(m_sdk.PlayAudioFile(path));
    ASSERT_TRUE(waitFor([&] { return m_server.streams() == 1; }, 5000)) << "no stream reached the server";
    EXPECT_TRUE(m_sdk.AudioPlaying());
    EXPECT_TRUE(waitFor([&] { return !m_sdk.AudioPlaying(); }, 8000));
    EXPECT_TRUE(waitFor([&] { return m_server.streams() == 0; }, 3000)) << "the stream outlived the music";
    QTest::qWait(500);

    // All of the tone, at about its level (half of full scale; the server
    // may take a few decibels off).
    const Loudness heard = loudnessOf(m_server.heard());
    EXPECT_GT(heard.peak, 8000);
    EXPECT_LT(heard.peak, 17000);
    EXPECT_NEAR(heard.audibleSeconds, 2.5, 0.3);
}

TEST_F(HeardPlayback, StopSilencesTheSink)
{
    const QString path = tone(20);
    ASSERT_TRUE(m_sdk.PlayAudioFile(path));
    ASSERT_TRUE(waitFor([&] { return m_server.streams() == 1; }, 5000));
    m_server.record();
    m_sdk.AudioFileStop();
    EXPECT_FALSE(m_sdk.AudioPlaying());
    EXPECT_TRUE(waitFor([&] { return m_server.streams() == 0; }, 3000));
    QTest::qWait(1000);
    // The second's recording before the stop and whatever the output still
    // held, then silence.
    EXPECT_LT(loudnessOf(m_server.heard()).audibleSeconds, 1.8);
}

TEST_F(HeardPlayback, AServerThatGoesAwayLeavesAPlaybackThatRunsToItsEnd)
{
    const QString path = tone(3);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(m_sdk.PlayAudioFile(path));
    ASSERT_TRUE(waitFor([&] { return m_server.streams() == 1; }, 5000));
    m_server.stop();
    QTest::qWait(300);
    EXPECT_TRUE(m_sdk.AudioPlaying());
    EXPECT_TRUE(waitFor([&] { return !m_sdk.AudioPlaying(); }, 10000));
    EXPECT_GE(clock.elapsed(), 2500);
}
