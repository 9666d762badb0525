// Verification benchmark: the verification program's walk over the disc in
// a virtual drive, as its verify dialog runs it, timed. bench/verifyrun.sh
// puts the disc there and compares with reading the same files from a
// folder.
//
//   verifybench LETTER
//
// The drive folder is CORVANTH_VRECORDER_DIR. Run by hand; never part of the
// test suite.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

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

    Tfrm_Verify verify(&window);
    QElapsedTimer clock;
    clock.start();
    verify.VerifyDisc(letter + QLatin1Char(':'));
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("walk: %d files, %d unreadable, %.2f s\n", verify.int_FilesChecked, window.Job.int_UnreadableFiles,
                seconds);
    return window.Job.int_UnreadableFiles == 0 && verify.WalkOutcome == Tfrm_Verify::Outcome::Walked ? 0 : 1;
}
