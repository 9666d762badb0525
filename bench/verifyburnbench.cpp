// Verification-after-burning benchmark: the data disc program burns a
// folder to a virtual BD-R through its own window (the unattended "-B -X"
// road, verification on) and reads it back; the window is shown (the
// offscreen platform unless another is asked for) and its process view
// updated as the user sees it. Timed from "Verify process started" to the
// verification's result line; the burn before it is not counted.
//
//   verifyburnbench SOURCE_FOLDER WORK_FOLDER
//
// WORK_FOLDER gets the program's drives and settings, fresh each run.
// bench/verifyrun.sh compares it with reading the same files from a folder.
// Run by hand; never part of the test suite.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

#include "bench/programworld.h"
#include "datacompiler/ledgerine/commandline.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

using namespace corvanth::engine;

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: verifyburnbench SOURCE_FOLDER WORK_FOLDER\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    bench::enterProgramWorld(work, "[Corvanth]\nSleep=0\nEject=0\nSaveLog=0\nConfirm=0\nVerify=1\nAutoISO=0\n"
                                   "ISOFileSystem=1\nFileLength=2\n");
    QApplication app(argc, argv);
    VirtualDriveStore store((work + QStringLiteral("/drives")).toStdString());
    if (!store.ensureInitialized().ok()
        || !VirtualRecorder(store.driveDir('E')).insertMedium(MediumState::blank(18)).ok()) { // BD-R
        std::fprintf(stderr, "cannot set up the virtual recorder\n");
        return 1;
    }

    QPointer<Tfrm_Main> window = new Tfrm_Main;
    ReadCommandLine({QStringLiteral("data"), source + QStringLiteral("/*"), QStringLiteral("E"), QStringLiteral("-B"),
                     QStringLiteral("BENCH"), QStringLiteral("-X")},
                    *window);
    QElapsedTimer clock;
    clock.start();
    qint64 started = -1, ended = -1;
    QString outcome;
    // The log as the user reads it: the verification's first and last line.
    QTextEdit *log = window->mem_MainLog;
    QObject::connect(log, &QTextEdit::textChanged, [&] {
        const QString line = log->document()->lastBlock().text();
        if (started < 0 && line.contains(QStringLiteral("Verify process started")))
            started = clock.nsecsElapsed();
        else if (started >= 0 && ended < 0 && line.contains(QStringLiteral("Verify process"))) {
            ended = clock.nsecsElapsed();
            outcome = line;
        }
    });
    // What the user sees change during the read-back: the file count.
    int shown = 0;
    QString lastCount;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (started >= 0 && ended < 0 && window && window->lbl_Written->text() != lastCount) {
            lastCount = window->lbl_Written->text();
            ++shown;
        }
    });
    watch.start(10);

    window->show();
    // The window closes itself after the job ("-X").
    while (window)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    if (started < 0 || ended < 0) {
        std::fprintf(stderr, "no verification ran\n");
        return 1;
    }
    std::printf("verify: %.2f s (%d counts seen): %s\n", (ended - started) / 1e9, shown, qPrintable(outcome));
    return outcome.contains(QStringLiteral("completed successfully")) ? 0 : 1;
}
