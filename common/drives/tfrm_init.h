#pragma once
// Tfrm_Init (objectName "frm_Init"): the start-up splash "Scanning drives,
// please wait..." whose worker activates the main window's engine component
// and fills the main window's drive list, retrying with all drives and then
// with the other drive-access layer when it finds none. A failure leaves its
// text in frm_Main->Drives.str_InitMessage ("452" when no drive was found). The
// dialog closes itself when the worker ends; run it with Seam::execDialog.
#include "common/drives/tsplashdialog.h"

#include <functional>

class QLabel;
class TFoxBurnerSDK;
class TMainWindowBase;
class TWorkerThread;

class Tfrm_Init : public TSplashDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Init(QWidget *owner);
    ~Tfrm_Init() override;

    QLabel *pnl_Scan = nullptr;
    QLabel *Image1 = nullptr;
    TWorkerThread *thr_Init = nullptr;
    QTimer *tmr_Init = nullptr;

    // Points of the scan at which the machine's drive setup may differ
    // between two engine calls (a drive plugged in, a driver layer that sees
    // other drives). Tests stage those situations here; called on the
    // worker thread.
    enum class ScanPoint {
        Activated,       // engine active, before the first device query
        AccessSwitched,  // drive access switched, before re-activation
    };
    static std::function<void(ScanPoint)> OnScanPoint;

private:
    void FormCreate();
    void FormShow() override;
    // The worker's run, on what was taken on the user-interface thread
    // before it started; posts back through its channel.
    static void InitWork(TMainWindowBase *main, TFoxBurnerSDK *sdk, const QString &str_NoSDK,
                         const QString &str_SCSIError, const QString &str_NoDrive,
                         const std::atomic<bool> &stop);

    QString str_NoSDK;
    QString str_SCSIError;
    QString str_NoDrive;
};

// The dialog while its modal run lasts, null otherwise.
extern Tfrm_Init *frm_Init;
