#pragma once
// Clip making and independent checks for the conversion tests: ffmpeg makes
// the sources, ffprobe and dvdauthor judge what the encoder wrote.
#include "tests/support/runtool.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Makes a clip from lavfi sources; `args` follow the inputs.
inline bool MakeClip(const QString &path, const QStringList &inputs, const QStringList &args)
{
    QStringList all{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    for (const QString &input : inputs)
        all << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << input;
    all << args << path;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"), all);
    return p.waitForFinished(120000) && p.exitCode() == 0 && QFile::exists(path);
}

// key=value pairs ffprobe reports for one stream ("v:0", "a:0") or, with an
// empty selector, for the container.
inline QMap<QString, QString> Probe(const QString &path, const QString &selector)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    if (selector.isEmpty())
        args << QStringLiteral("-show_entries") << QStringLiteral("format=format_name,nb_streams");
    else
        args << QStringLiteral("-select_streams") << selector << QStringLiteral("-show_entries")
             << QStringLiteral("stream=codec_name,profile,level,width,height,r_frame_rate,pix_fmt,"
                               "sample_rate,channels,bit_rate,display_aspect_ratio");
    args << QStringLiteral("-of") << QStringLiteral("default=nw=1") << path;
    QMap<QString, QString> values;
    for (const QString &line : RunTool(QStringLiteral("ffprobe"), args).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

// Whether every 2048-byte pack of the file starts with a pack header, and
// how many of them are navigation packs (a system header, then the PCI
// private stream 2 packet, as DVD-Video has at each VOBU start).
inline bool CountPacks(const QString &path, int &navPacks)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0 || f.size() % 2048 != 0)
        return false;
    navPacks = 0;
    const QByteArray data = f.readAll();
    const QByteArray pack("\x00\x00\x01\xba", 4), system("\x00\x00\x01\xbb", 4), pci("\x00\x00\x01\xbf", 4);
    for (qsizetype at = 0; at < data.size(); at += 2048) {
        if (data.mid(at, 4) != pack)
            return false;
        if (data.mid(at + 14, 4) == system && data.mid(at + 38, 4) == pci)
            ++navPacks;
    }
    return true;
}

// What dvdauthor says when it authors the file as a title set.
inline QString Author(const QString &file, const QString &folder, bool pal)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIDEO_FORMAT"), pal ? QStringLiteral("PAL") : QStringLiteral("NTSC"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-t"), file});
    p.waitForFinished(120000);
    QString out = QString::fromUtf8(p.readAll());
    if (p.exitCode() != 0)
        out += QStringLiteral("\nERR: exit code %1").arg(p.exitCode());
    return out;
}
