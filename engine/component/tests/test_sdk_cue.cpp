// CUE projects: a sheet with its BIN files burned to a CD through the
// component and read back with independent tools (cd-info, bchunk).
#include "sdkfixture.h"

#include <QRegularExpression>

#include <map>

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

    // Burns a sheet to a fresh CD-R and extracts the disc as a sheet of its own.
    QString burnAndExtract(const QString &sheet, const QString &out)
    {
        useMedium(mtcCD_R);
        m_sdk->ClearAll();
        m_sdk->SetProjectType(ptCue);
        EXPECT_TRUE(m_sdk->AddFile(sheet, QStringLiteral("\\"), QFileInfo(sheet).fileName(), false, spDontSavePath))
            << m_sdk->LastErrorText().toStdString();
        m_sdk->Prepare();
        EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        const qsizetype before = m_log.burnDone.size();
        burnOnWorker();
        EXPECT_EQ(m_log.burnDone.mid(before), QStringList{QString()});
        int code = -1;
        const QByteArray text = run(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                                    {QStringLiteral("--dir"), m_root, QStringLiteral("extract"), QStringLiteral("E"), out},
                                    &code);
        EXPECT_EQ(code, 0) << text.toStdString();
        return out;
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(src() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString m_iso;
    QByteArray m_pcm;
};

namespace {

// cd-info's track list of a sheet: number, MSF, LSN and kind of every track
// and of the lead-out.
QStringList trackList(const QString &cue)
{
    const QString info = RunTool(QStringLiteral("cd-info"),
                                 {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), cue});
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+): (\\d\\d:\\d\\d:\\d\\d)\\s+(\\d+) (\\w+)"),
                                        QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = row.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out << m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(3) + QLatin1Char(' ')
                + m.captured(4);
    }
    return out;
}

// bchunk's tracks of a sheet (audio as WAV), by file name.
std::map<QString, QByteArray> chunks(const QString &cue, const QString &folder)
{
    QDir().mkpath(folder);
    QFile sheet(cue);
    EXPECT_TRUE(sheet.open(QIODevice::ReadOnly));
    static const QRegularExpression fileLine(QStringLiteral("FILE \"([^\"]+)\""));
    const QString bin = QFileInfo(cue).dir().filePath(fileLine.match(QString::fromUtf8(sheet.readAll())).captured(1));
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("bchunk"), {QStringLiteral("-w"), bin, cue, QStringLiteral("t")});
    p.waitForFinished(60000);
    std::map<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out[name] = f.readAll();
    }
    return out;
}

QByteArray noise(qint64 bytes, int seed)
{
    QByteArray b(int(bytes), Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (char &c : b) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    return b;
}

QByteArray le32(quint32 v)
{
    return QByteArray(1, char(v)) + char(v >> 8) + char(v >> 16) + char(v >> 24);
}

QByteArray wavOf(const QByteArray &pcm)
{
    return "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + QByteArray("\1\0\2\0", 4) + le32(44100)
        + le32(44100 * 4) + QByteArray("\4\0\20\0", 4) + "data" + le32(quint32(pcm.size())) + pcm;
}

QByteArray swapped(QByteArray pcm)
{
    for (int i = 0; i + 1 < pcm.size(); i += 2)
        std::swap(pcm[i], pcm[i + 1]);
    return pcm;
}

constexpr qint64 kAudio = 2352;

} // namespace

TEST_F(SdkCue, SheetsOfOtherToolsBurnAndReadBackAsTheyDescribe)
{
    // cdrdao's toc2cue writes three of the sheets; the others are sheets
    // neither tool reads (several FILEs, MOTOROLA, WAVE), checked against a
    // single-FILE sheet of the same disc.
    write(QStringLiteral("mixed.bin"), noise(200 * 2048 + 6 * 75 * kAudio, 1));
    write(QStringLiteral("mixed.toc"), "CD_ROM\nTRACK MODE1\nDATAFILE \"mixed.bin\" 00:02:50\n"
                                       "TRACK AUDIO\nCOPY\nFILE \"mixed.bin\" #409600 0 00:04:00\nSTART 00:01:00\n"
                                       "TRACK AUDIO\nFILE \"mixed.bin\" #409600 00:04:00 00:02:00\n");
    QByteArray many = "CD_DA\n";
    for (int i = 0; i < 12; ++i)
        many += QStringLiteral("TRACK AUDIO\nFILE \"many.bin\" 00:%1:00 00:02:00\n%2")
                    .arg(i * 2, 2, 10, QLatin1Char('0'))
                    .arg(i > 0 ? QStringLiteral("START 00:00:%1\n").arg(10 + i * 3) : QString())
                    .toUtf8();
    write(QStringLiteral("many.bin"), noise(24 * 75 * kAudio, 2));
    write(QStringLiteral("many.toc"), many);
    write(QStringLiteral("raw.bin"), noise(75 * kAudio + 4 * 75 * kAudio, 3));
    write(QStringLiteral("raw.toc"), "CD_ROM\nTRACK MODE1_RAW\nDATAFILE \"raw.bin\" 00:01:00\n"
                                     "TRACK AUDIO\nFILE \"raw.bin\" #176400 0 00:04:00\nSTART 00:00:40\n");
    for (const char *toc : {"mixed", "many", "raw"}) {
        QProcess p;
        p.setWorkingDirectory(src());
        p.start(QStringLiteral("toc2cue"), {QString::fromLatin1(toc) + QStringLiteral(".toc"),
                                            QString::fromLatin1(toc) + QStringLiteral(".cue")});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    const QByteArray data = noise(100 * kAudio, 4), a1 = noise(150 * kAudio, 5), a2 = noise(200 * kAudio, 6);
    write(QStringLiteral("d.bin"), data);
    write(QStringLiteral("A1.BIN"), swapped(a1));
    write(QStringLiteral("a2.wav"), wavOf(a2.left(int(a2.size() - 1000))));
    write(QStringLiteral("files.cue"), "FILE d.bin BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                       "FILE a1.bin MOTOROLA\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
                                       "FILE \"a2.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n"
                                       "    INDEX 01 00:00:40\n    INDEX 02 00:01:00\n");
    // The decoded WAV's last sector is filled up with silence.
    write(QStringLiteral("joined.bin"), data + a1 + a2.left(int(a2.size() - 1000)) + QByteArray(1000, '\0'));
    write(QStringLiteral("joined.cue"), "FILE \"joined.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                        "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n"
                                        "  TRACK 03 AUDIO\n    INDEX 00 00:03:25\n    INDEX 01 00:03:65\n"
                                        "    INDEX 02 00:04:25\n");

    struct Case {
        const char *sheet, *reference;
        // bchunk reads no MODE1/2048 track, and cd-info counts the lead-out
        // of a file that mixes sector sizes as if every sector had 2352 bytes.
        bool raw;
        int tracks;
    };
    const Case cases[] = {
        {"mixed.cue", "mixed.cue", false, 3},
        {"many.cue", "many.cue", true, 12},
        {"raw.cue", "raw.cue", true, 2},
        {"files.cue", "joined.cue", true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        const QString name = QString::fromLatin1(c.sheet).chopped(4);
        const QString out = burnAndExtract(src() + QLatin1Char('/') + QString::fromLatin1(c.sheet),
                                           tmp(name + QStringLiteral("-out.cue")));
        QStringList expected = trackList(src() + QLatin1Char('/') + QString::fromLatin1(c.reference));
        QStringList burned = trackList(out);
        ASSERT_EQ(expected.size(), c.tracks + 1) << expected.join(QLatin1Char('\n')).toStdString();
        if (!c.raw) {
            expected.removeLast();
            burned.removeLast();
        }
        EXPECT_EQ(burned.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        if (!c.raw)
            continue;
        const auto source = chunks(src() + QLatin1Char('/') + QString::fromLatin1(c.reference), tmp(name + QStringLiteral("-a")));
        ASSERT_EQ(source.size(), std::size_t(c.tracks));
        EXPECT_TRUE(chunks(out, tmp(name + QStringLiteral("-b"))) == source);
    }
}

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
