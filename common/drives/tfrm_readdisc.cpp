#include "common/drives/tfrm_readdisc.h"

#include <QApplication>
#include <QLabel>

#include "common/drives/burneraccess.h"
#include "common/drives/splashform.h"
#include "common/drives/tworkerthread.h"
#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

Tfrm_ReadDisc *frm_ReadDisc = nullptr;

Tfrm_ReadDisc::Tfrm_ReadDisc(QWidget *owner)
    : TSplashDialog(owner)
{
    setObjectName(QStringLiteral("frm_ReadDisc"));
    Splash::build(this, "pnl_Scan", pnl_Scan, Image1);
    CreateWorker("thr_Read", "tmr_Read", thr_Read, tmr_Read, [this]() -> std::function<void()> {
        return [main = frm_Main, sdk = MainBurner(), dialog = this, found = OnDiscFound, stop = StopFlag()] {
            ReadWork(main, sdk, dialog, found, *stop);
        };
    });
    FormCreate();
}

Tfrm_ReadDisc::~Tfrm_ReadDisc()
{
    WaitForWorker();
}

int Tfrm_ReadDisc::DiscClass(int mediumTypeCode)
{
    switch (TFoxBurnerSDK::MediumTraits(mediumTypeCode).mediumClass) {
    case corvanth::engine::MediumClass::DVD: return 2;
    case corvanth::engine::MediumClass::BD: return 3;
    case corvanth::engine::MediumClass::CD: break;
    }
    return 1;
}

void Tfrm_ReadDisc::FormCreate()
{
    pnl_Scan->setText(GetLangString(QStringLiteral("Captions"), QStringLiteral("Gathering"),
                                    QStringLiteral("Gathering information, please wait...")));
}

void Tfrm_ReadDisc::FormShow()
{
    StartWorker(StartAtOnce);
}

void Tfrm_ReadDisc::ReadWork(TMainWindowBase *main, TFoxBurnerSDK *sdk, Tfrm_ReadDisc *dialog,
                             const std::function<void()> &found, const std::atomic<bool> &stop)
{
    // The dialog is only named in what is posted back: a post runs only
    // while the dialog's worker component, and so the dialog, lives.
    bool noDisc = true;
    int discClass = 1;
    QString damagedState;
    // The drive stays taken for the whole reading, the disc views the
    // program builds when a disc is found included, and no longer.
    std::shared_ptr<void> use;
    if (sdk) {
        const int device = sdk->GetBurnDevice();
        sdk->GetDeviceInfo(device);
        use = sdk->UseDevice(0);
        // A dialog that goes stops the reading before the disc is asked.
        if (stop)
            return;
        sdk->GetMediumInformation(0);
        const int code = sdk->MediumInformation().MediumTypeCode;
        // Any engine error counts as "no disc".
        if (sdk->LastError() == 0 && code != 0) {
            noDisc = false;
            discClass = DiscClass(code);
        } else if (sdk->LastError() == seBadState || sdk->LastError() == seDeviceBusy) {
            // Not "no disc": a disc is there whose recorded state is damaged,
            // or another program holds the drive, and asking for another
            // disc would mislead.
            damagedState = sdk->LastErrorText();
        }
    }
    TWorkerThread::Post([main, noDisc, discClass, damagedState] {
        main->Drives.sdk_NoDisc = noDisc;
        main->Drives.IsItDVD = discClass;
        main->Drives.str_ReadError = damagedState;
    });
    if (!damagedState.isEmpty())
        TWorkerThread::Post([dialog, damagedState] { Seam::showError(dialog, damagedState); });
    if (!noDisc && found)
        TWorkerThread::Post(found);
}
