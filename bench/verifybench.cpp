// Verification benchmark: the verification program's Verify over the disc
// in a virtual drive, with its main window and verify dialog shown (the
// offscreen platform unless another is asked for) and updated as the user
// sees them, timed from the start of the read-back to its end.
// bench/verifyrun.sh puts the disc there and compares with reading the same
// files from a folder.
//
//   verifybench LETTER
//
// The drive folder is CORVANTH_VRECORDER_DIR. Run by hand; never part of the
// test suite.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "engine/component/tfoxburnersdk.h"
#include "inspection/trothscan/tfrm_main.h"
#include "inspection/trothscan/tfrm_verify.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: verifybench LETTER\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QString letter = QString::fromLocal8Bit(argv[1]).left(1).toUpper();

    Tfrm_Main window;
    window.sdk_Burner->SetActive(true);
    int device = 0;
    for (int i = 1; i <= window.sdk_Burner->DeviceCount(); ++i) {
        window.cb_Drive->addItem(window.sdk_Burner->Devices(i));
        if (window.sdk_Burner->Devices(i).startsWith(letter))
            device = i;
    }
    if (device == 0) {
        std::fprintf(stderr, "no drive %s\n", qPrintable(letter));
        return 1;
    }
    window.cb_Drive->setCurrentIndex(device - 1);
    window.sdk_Burner->SetBurnDevice(device);
    window.sdk_Burner->GetMediumInformation(0);
    window.show();

    // The dialog as Verify runs it, shown; its timer starts the read-back.
    Tfrm_Verify verify(&window);
    QElapsedTimer clock;
    qint64 started = -1, ended = -1;
    int shown = 0;
    QObject::connect(verify.tmr_Verify, &QTimer::timeout, [&] { started = clock.nsecsElapsed(); });
    QObject::connect(&verify, &Tfrm_Verify::WalkEnded, [&] { ended = clock.nsecsElapsed(); });
    QTimer watch;
    QString lastCount;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (verify.lbl_FilesCount->text() != lastCount) {
            lastCount = verify.lbl_FilesCount->text();
            ++shown;
        }
    });
    watch.start(10);
    clock.start();
    verify.show();
    while (ended < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    const double seconds = (ended - started) / 1e9;
    std::printf("walk: %d files, %d unreadable, %.2f s (%d counts seen)\n", verify.int_FilesChecked,
                window.Job.int_UnreadableFiles, seconds, shown);
    return window.Job.int_UnreadableFiles == 0 && verify.WalkOutcome == Tfrm_Verify::Outcome::Walked ? 0 : 1;
}
