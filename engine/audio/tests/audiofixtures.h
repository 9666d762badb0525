#pragma once
// Audio files made for a test by the ffmpeg command line, and an independent
// decode of them (ffmpeg to raw 44.1 kHz 16-bit stereo) to compare with.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace corvanth::engine::audio::test {

struct AudioFormat {
    const char *name;
    const char *ext;
    const char *codec; // ffmpeg encoder
};

// One row per format the audio program takes. APE has no encoder in FFmpeg,
// so a test of it skips unless one turns up.
inline const AudioFormat kFormats[] = {
    {"wav", "wav", "pcm_s16le"}, {"mp3", "mp3", "libmp3lame"}, {"vorbis", "ogg", "libvorbis"},
    {"flac", "flac", "flac"},    {"aac", "m4a", "aac"},        {"alac", "m4a", "alac"},
    {"wma", "wma", "wmav2"},     {"ac3", "ac3", "ac3"},        {"ape", "ape", "ape"},
    {"wavpack", "wv", "wavpack"},
};

inline bool hasEncoder(const char *codec)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    p.waitForFinished(30000);
    const QByteArray out = p.readAllStandardOutput();
    return out.contains(QByteArray(" ") + codec + " ");
}

struct Tone {
    double seconds = 1.3;
    int rate = 44100;
    bool stereo = true;
    QString title;
    QString artist;
};

// A tone of two different channels (so swapped channels show) in a format;
// empty when ffmpeg fails.
inline QString makeAudio(const QDir &dir, const QString &name, const AudioFormat &f, const Tone &tone = {})
{
    const QString path = dir.filePath(name + QLatin1Char('.') + QString::fromLatin1(f.ext));
    const QString expr = tone.stereo ? QStringLiteral("0.5*sin(440*2*PI*t)|0.3*sin(660*2*PI*t)")
                                     : QStringLiteral("0.5*sin(440*2*PI*t)");
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(expr).arg(tone.rate).arg(tone.seconds),
                     QStringLiteral("-c:a"), QString::fromLatin1(f.codec)};
    if (!tone.title.isEmpty())
        args << QStringLiteral("-metadata") << QStringLiteral("title=") + tone.title;
    if (!tone.artist.isEmpty())
        args << QStringLiteral("-metadata") << QStringLiteral("artist=") + tone.artist;
    args << path;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? path : QString();
}

// ffmpeg's own decode of a file as a CD holds it.
inline QByteArray ffmpegPcm(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                       QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"),
                                       QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"),
                                       QStringLiteral("-")});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// ffprobe's length of the audio stream in seconds (the container's word).
inline double ffprobeSeconds(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("format=duration"), QStringLiteral("-of"),
                                        QStringLiteral("default=nw=1:nk=1"), path});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed().toDouble();
}

// A WAV header and `dataBytes` of silence, written by hand: ffmpeg will not
// make the rates these tests need.
inline QString writeWav(const QDir &dir, const QString &name, int format, int rate, int blockAlign, int bits,
                 int dataBytes, const QByteArray &extra = {})
{
    auto le = [](QByteArray &b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    QByteArray fmt;
    le(fmt, quint32(format), 2);
    le(fmt, 1, 2); // mono
    le(fmt, quint32(rate), 4);
    le(fmt, quint32(rate) * quint32(blockAlign), 4);
    le(fmt, quint32(blockAlign), 2);
    le(fmt, quint32(bits), 2);
    fmt += extra;
    QByteArray body("WAVEfmt ");
    le(body, quint32(fmt.size()), 4);
    body += fmt;
    body += "data";
    le(body, quint32(dataBytes), 4);
    body += QByteArray(dataBytes, '\0');
    QByteArray file("RIFF");
    le(file, quint32(body.size()), 4);
    file += body;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return {};
    return path;
}

// Overwrites the middle third of a file with bytes no codec takes for its
// own (the same every run): the header and the first frames stay whole.
inline bool damageMiddle(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = f.size();
    QByteArray junk(int(size / 3), '\0');
    quint32 x = 12345;
    for (char &c : junk) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return f.seek(size / 3) && f.write(junk) == junk.size();
}

// The largest difference between two 16-bit sample streams of equal length.
inline int maxSampleDifference(const QByteArray &a, const QByteArray &b)
{
    int worst = 0;
    const qsizetype n = std::min(a.size(), b.size()) / 2;
    for (qsizetype i = 0; i < n; ++i) {
        const int x = qint16(quint16(quint8(a[2 * i])) | quint16(quint8(a[2 * i + 1])) << 8);
        const int y = qint16(quint16(quint8(b[2 * i])) | quint16(quint8(b[2 * i + 1])) << 8);
        worst = std::max(worst, std::abs(x - y));
    }
    return worst;
}

} // namespace corvanth::engine::audio::test
