#pragma once
// Tfrm_ReadDisc (objectName "frm_ReadDisc"): "Gathering information, please
// wait..." while a worker asks the engine about the medium in the burn
// device. Leaves frm_Main->Drives.sdk_NoDisc, frm_Main->Drives.str_ReadError (why
// no disc could be judged, when not for want of one) and frm_Main->Drives.IsItDVD (1 CD or no
// disc, 2 DVD, 3 Blu-ray or HD DVD); the engine keeps the full medium
// information. Closes itself when the worker ends; run it with
// Seam::execDialog after selecting the burn device.
#include <functional>

#include "common/drives/tsplashdialog.h"

class QLabel;
class TFoxBurnerSDK;
class TMainWindowBase;
class TWorkerThread;

class Tfrm_ReadDisc : public TSplashDialog
{
    Q_OBJECT

public:
    explicit Tfrm_ReadDisc(QWidget *owner);
    ~Tfrm_ReadDisc() override;

    QLabel *pnl_Scan = nullptr;
    QLabel *Image1 = nullptr;
    TWorkerThread *thr_Read = nullptr;
    QTimer *tmr_Read = nullptr;

    // Set by the caller before the run. StartAtOnce starts the worker from
    // the show instead of the 10 ms timer. OnDiscFound runs on the
    // user-interface thread after a disc was found, while the worker waits,
    // so the caller's views are rebuilt before the dialog closes.
    bool StartAtOnce = false;
    std::function<void()> OnDiscFound;

    // Disc class of a medium type code: 1 CD (also unknown codes), 2 DVD,
    // 3 Blu-ray or HD DVD.
    static int DiscClass(int mediumTypeCode);

private:
    void FormCreate();
    void FormShow() override;
    // The worker's run: holds copies only, posts back through its channel.
    static void ReadWork(TMainWindowBase *main, TFoxBurnerSDK *sdk, Tfrm_ReadDisc *dialog,
                         const std::function<void()> &found, const std::atomic<bool> &stop);
};

extern Tfrm_ReadDisc *frm_ReadDisc;
