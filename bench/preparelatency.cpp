// Audio Prepare benchmark: the audio program burns 76 minutes of MP3 in 20
// tracks to a virtual CD-R through its own window (the unattended
// "LIST E -B -X" road), shown on the offscreen platform unless another is
// asked for. While the engine's Prepare decodes every track, a 5 ms timer
// on the window's thread measures how long the window waits to answer an
// event.
//
//   preparelatency [--dir FOLDER]
//
// Default folder /tmp/corvanth-preparelatency; the MP3 source is made once
// with ffmpeg and kept. Run by hand; never part of the test suite.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

#include "audiocompiler/tunewright/commandline.h"
#include "audiocompiler/tunewright/tfrm_main.h"
#include "bench/programworld.h"
#include "engine/component/sdkenums.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

using namespace corvanth::engine;

int main(int argc, char **argv)
{
    QString dir = QStringLiteral("/tmp/corvanth-preparelatency");
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--dir"))
            dir = QString::fromLocal8Bit(argv[i + 1]);
    const QString media = dir + QStringLiteral("/media");
    QDir().mkpath(media);
    // 76 minutes: 20 tracks of 228 seconds, links to one source.
    const QString source = media + QStringLiteral("/tone.mp3");
    if (!QFile::exists(source)) {
        std::printf("making the MP3 source with ffmpeg ...\n");
        if (QProcess::execute(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("aevalsrc=0.4*sin(440*2*PI*t)|0.3*sin(550*2*PI*t):s=44100:d=228"),
                               QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                               QStringLiteral("192k"), source})
            != 0) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
    }
    QFile list(media + QStringLiteral("/cd.m3u"));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < 20; ++i) {
        const QString link = media + QStringLiteral("/track%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
        QFile::remove(link);
        QFile::link(source, link);
        list.write(QFile::encodeName(link) + '\n');
    }
    list.close();

    bench::enterProgramWorld(dir + QStringLiteral("/world"), "[Corvanth]\nSleep=0\nEject=0\nSaveLog=0\n");
    QApplication app(argc, argv);
    VirtualDriveStore store((dir + QStringLiteral("/world/drives")).toStdString());
    if (!store.ensureInitialized().ok()
        || !VirtualRecorder(store.driveDir('E')).insertMedium(MediumState::blank(mtcCD_R)).ok()) {
        std::fprintf(stderr, "cannot set up the virtual recorder\n");
        return 1;
    }

    // The machine's own noise: the same probe on an idle loop for three
    // seconds.
    qint64 idleLongest = 0;
    {
        QElapsedTimer idle, gap;
        QTimer idleProbe;
        QObject::connect(&idleProbe, &QTimer::timeout, [&] { idleLongest = std::max(idleLongest, gap.restart()); });
        idle.start();
        gap.start();
        idleProbe.start(5);
        while (idle.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    QPointer<Tfrm_Main> window = new Tfrm_Main;
    ReadCommandLine({list.fileName(), QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}, *window);
    QElapsedTimer clock, beat;
    qint64 prepareStart = -1, prepareEnd = -1, longest = 0, longestAt = 0, ticks = 0;
    QTextEdit *log = window->mem_MainLog;
    QString outcome;
    QObject::connect(log, &QTextEdit::textChanged, [&] {
        const QString line = log->document()->lastBlock().text();
        if (prepareStart < 0 && line.contains(QStringLiteral("Preparing compilation"))) {
            prepareStart = clock.nsecsElapsed();
            beat.start();
        } else if (prepareStart >= 0 && prepareEnd < 0 && line.contains(QStringLiteral(" tracks ("))) {
            prepareEnd = clock.nsecsElapsed();
        } else if (line.contains(QStringLiteral("Burn process"))) {
            outcome = line;
        }
    });
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (prepareStart >= 0 && prepareEnd < 0) {
            const qint64 gap = beat.restart();
            if (gap > longest) {
                longest = gap;
                longestAt = clock.nsecsElapsed() - prepareStart;
            }
            ++ticks;
        }
    });
    probe.start(5);
    clock.start();
    window->show();
    while (window)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    if (prepareStart < 0 || prepareEnd < 0) {
        std::fprintf(stderr, "no Prepare seen\n");
        return 1;
    }
    std::printf("Prepare of 76 minutes of MP3 (20 tracks): %.2f s\n", (prepareEnd - prepareStart) / 1e9);
    std::printf("longest wait of the window's event loop meanwhile: %lld ms, ending %.2f s into the Prepare "
                "(%lld ticks of 5 ms)\n",
                (long long)longest, longestAt / 1e9, (long long)ticks);
    std::printf("longest wait of an idle event loop before the job (3 s): %lld ms\n", (long long)idleLongest);
    std::printf("%s\n", qPrintable(outcome));
    QDir(dir + QStringLiteral("/world")).removeRecursively();
    return longest < 100 ? 0 : 1;
}
