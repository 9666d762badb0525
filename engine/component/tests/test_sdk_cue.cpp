// CUE projects: a sheet with its BIN files burned to a CD through the
// component and read back with independent tools (cd-info, bchunk).
#include "sdkfixture.h"

#include "engine/devices/deviceerrors.h"
#include "engine/base/result.h"
#include "tests/support/runtool.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

class SdkCue : public SdkFixture {
protected:
    // A mixed-mode sheet of two FILEs: an ISO as a MODE1/2048 data track and
    // 300 sectors of PCM as an audio track whose pregap lies in its file.
    QString makeSheet()
    {
        makeFile(QStringLiteral("tree/hello.txt"), 3000, 'h');
        m_iso = tmp(QStringLiteral("data.iso"));
        run(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-V"),
                                        QStringLiteral("CUEDATA"), QStringLiteral("-o"), m_iso,
                                        src() + QStringLiteral("/tree")});
        m_pcm = QByteArray(int(450 * 2352), '\0');
        for (int i = 0; i < m_pcm.size(); ++i)
            m_pcm[i] = char((i * 7 + i / 2352) & 0xFF);
        QFile audio(tmp(QStringLiteral("Audio.BIN")));
        EXPECT_TRUE(audio.open(QIODevice::WriteOnly));
        audio.write(m_pcm);
        audio.close();
        const QString sheet = tmp(QStringLiteral("mixed.cue"));
        QFile cue(sheet);
        EXPECT_TRUE(cue.open(QIODevice::WriteOnly));
        cue.write("FILE \"data.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                  "FILE \"Audio.BIN\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
        return sheet;
    }

    QString m_iso;
    QByteArray m_pcm;
};

TEST_F(SdkCue, MixedSheetBurnsToACdAndReadsBackTheSame)
{
    useMedium(mtcCD_R);
    const QString sheet = makeSheet();
    m_sdk->SetProjectType(ptCue);
    ASSERT_TRUE(m_sdk->AddFile(sheet, QStringLiteral("\\"), QStringLiteral("mixed.cue"), false, spDontSavePath))
        << m_sdk->LastErrorText().toStdString();
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    ASSERT_FALSE(m_log.process.isEmpty());
    EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));

    const QString out = tmp(QStringLiteral("out.cue"));
    int code = -1;
    const QByteArray text = run(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                                {QStringLiteral("--dir"), m_root, QStringLiteral("extract"), QStringLiteral("E"), out},
                                &code);
    ASSERT_EQ(code, 0) << text.toStdString();
    const qint64 dataSectors = QFileInfo(m_iso).size() / 2048;
    const QString info = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"),
                                                             QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), out});
    EXPECT_TRUE(info.contains(QStringLiteral("1: 00:02:00  000000 data"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("%1 audio").arg(dataSectors + 150, 6, 10, QLatin1Char('0'))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("label `CUEDATA"))) << info.toStdString();

    QDir::setCurrent(m_tmp.path());
    RunTool(QStringLiteral("bchunk"), {QStringLiteral("-w"), QStringLiteral("out.bin"), out, QStringLiteral("cut")});
    QFile iso(m_iso), track1(tmp(QStringLiteral("cut01.iso"))), track2(tmp(QStringLiteral("cut02.wav")));
    ASSERT_TRUE(iso.open(QIODevice::ReadOnly) && track1.open(QIODevice::ReadOnly) && track2.open(QIODevice::ReadOnly));
    const QByteArray isoBytes = iso.readAll();
    EXPECT_TRUE(track1.readAll().left(isoBytes.size()) == isoBytes);
    // The audio track from its index 1: the sheet's pregap stays before it.
    const QByteArray pcm = track2.readAll().mid(44);
    EXPECT_TRUE(pcm.left(300 * 2352) == m_pcm.mid(150 * 2352, 300 * 2352));
}

TEST_F(SdkCue, RefusalsNameTheirReason)
{
    const QString sheet = makeSheet();
    struct Case { const char *what; int medium; qint64 capacity; QString file; int addError; int prepareError; };
    const Case cases[] = {
        {"not a sheet", mtcCD_R, -1, m_iso, errc::UnsupportedFormat, 0},
        {"missing BIN", mtcCD_R, -1, QString(), errc::UnsupportedFormat, 0},
        {"a DVD", mtcDVD_R, -1, sheet, 0, derr::MediumNotWritable},
        {"a CD too small", mtcCD_R, 200, sheet, 0, errc::NotEnoughSpace},
    };
    const QString missing = tmp(QStringLiteral("missing.cue"));
    QFile m(missing);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    m.close();
    for (const Case &c : cases) {
        useMedium(c.medium, c.capacity);
        m_sdk->ClearAll();
        m_sdk->SetProjectType(ptCue);
        const QString file = c.file.isEmpty() ? missing : c.file;
        const bool added = m_sdk->AddFile(file, QStringLiteral("\\"), QFileInfo(file).fileName(), false, spDontSavePath);
        EXPECT_EQ(added, c.addError == 0) << c.what;
        if (!added) {
            EXPECT_NE(m_sdk->LastError(), 0) << c.what;
            EXPECT_FALSE(m_sdk->LastErrorText().isEmpty()) << c.what;
            continue;
        }
        m_sdk->Prepare();
        EXPECT_EQ(m_sdk->LastError(), c.prepareError) << c.what << " " << m_sdk->LastErrorText().toStdString();
    }
}
