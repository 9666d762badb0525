// Playback without a sound device (the test main points the process at a
// server that does not exist): the component's state follows the music's
// length, Stop ends it at once, and a file that cannot be played is refused
// without touching what plays.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/audio/tests/audiofixtures.h"
#include "engine/component/tfoxburnersdk.h"

using namespace corvanth::engine::audio::test;

namespace {

const AudioFormat kWav{"wav", "wav", "pcm_s16le"};
const AudioFormat kFlac{"flac", "flac", "flac"};

class SilentPlayback : public ::testing::Test {
protected:
    QString tone(const QString &name, double seconds, const AudioFormat &f = kWav)
    {
        Tone t;
        t.seconds = seconds;
        const QString path = makeAudio(QDir(m_dir.path()), name, f, t);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // Milliseconds until the component stops reporting playback (-1: not
    // within `limitMs`); the event loop runs meanwhile.
    qint64 msUntilQuiet(qint64 limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_sdk.AudioPlaying()) {
            if (clock.elapsed() > limitMs)
                return -1;
            QTest::qWait(20);
        }
        return clock.elapsed();
    }

    QTemporaryDir m_dir;
    TFoxBurnerSDK m_sdk;
};

} // namespace

TEST_F(SilentPlayback, LastsAsLongAsTheMusic)
{
    const QString path = tone(QStringLiteral("a"), 1.5, kFlac);
    EXPECT_FALSE(m_sdk.AudioPlaying());
    ASSERT_TRUE(m_sdk.PlayAudioFile(path));
    EXPECT_EQ(m_sdk.LastError(), 0);
    EXPECT_TRUE(m_sdk.AudioPlaying());
    const qint64 ms = msUntilQuiet(10000);
    EXPECT_GE(ms, 1300) << "ended before the music";
    EXPECT_NE(ms, -1) << "still playing long after the music";
    EXPECT_LE(ms, 4000);
}

TEST_F(SilentPlayback, StopAndANewPlayEndTheRunningOne)
{
    const QString longer = tone(QStringLiteral("long"), 20);
    const QString shorter = tone(QStringLiteral("short"), 0.5);

    ASSERT_TRUE(m_sdk.PlayAudioFile(longer));
    QTest::qWait(200);
    m_sdk.AudioFileStop();
    EXPECT_EQ(m_sdk.LastError(), 0);
    EXPECT_FALSE(m_sdk.AudioPlaying());
    // Stopping twice, or with nothing playing, is harmless.
    m_sdk.AudioFileStop();
    EXPECT_FALSE(m_sdk.AudioPlaying());

    // A new file replaces the long one: the state follows the short one.
    ASSERT_TRUE(m_sdk.PlayAudioFile(longer));
    QTest::qWait(100);
    ASSERT_TRUE(m_sdk.PlayAudioFile(shorter));
    EXPECT_TRUE(m_sdk.AudioPlaying());
    const qint64 ms = msUntilQuiet(5000);
    EXPECT_NE(ms, -1);
    EXPECT_GE(ms, 350);
}

TEST_F(SilentPlayback, AFileThatCannotBePlayedIsRefusedAndLeavesThePlaybackAlone)
{
    const QString good = tone(QStringLiteral("good"), 20);
    QFile junk(m_dir.filePath(QStringLiteral("junk.mp3")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'x'));
    junk.close();

    EXPECT_FALSE(m_sdk.PlayAudioFile(m_dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_NE(m_sdk.LastError(), 0);
    EXPECT_FALSE(m_sdk.AudioPlaying());

    ASSERT_TRUE(m_sdk.PlayAudioFile(good));
    EXPECT_FALSE(m_sdk.PlayAudioFile(junk.fileName()));
    EXPECT_NE(m_sdk.LastError(), 0);
    EXPECT_TRUE(m_sdk.LastErrorText().contains(junk.fileName())) << m_sdk.LastErrorText().toStdString();
    QTest::qWait(100);
    EXPECT_TRUE(m_sdk.AudioPlaying());
}

TEST(PlaybackLife, AComponentDestroyedWhilePlayingEndsItsPlayback)
{
    QTemporaryDir dir;
    Tone t;
    t.seconds = 30;
    const QString path = makeAudio(QDir(dir.path()), QStringLiteral("a"), kWav, t);
    ASSERT_FALSE(path.isEmpty());
    QElapsedTimer clock;
    clock.start();
    {
        TFoxBurnerSDK sdk;
        ASSERT_TRUE(sdk.PlayAudioFile(path));
        QTest::qWait(200);
    }
    EXPECT_LT(clock.elapsed(), 5000);
}
