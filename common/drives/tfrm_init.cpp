#include "common/drives/tfrm_init.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "common/drives/burneraccess.h"
#include "common/drives/splashform.h"
#include "common/drives/tworkerthread.h"
#include "common/lang/language.h"

Tfrm_Init *frm_Init = nullptr;
std::function<void(Tfrm_Init::ScanPoint)> Tfrm_Init::OnScanPoint;

Tfrm_Init::Tfrm_Init(QWidget *owner)
    : TSplashDialog(owner)
{
    setObjectName(QStringLiteral("frm_Init"));
    Splash::build(this, "pnl_Scan", pnl_Scan, Image1);
    CreateWorker("thr_Init", "tmr_Init", thr_Init, tmr_Init, [this]() -> std::function<void()> {
        return [main = frm_Main, sdk = MainBurner(), noSdk = str_NoSDK, scsiError = str_SCSIError,
                noDrive = str_NoDrive, stop = StopFlag()] { InitWork(main, sdk, noSdk, scsiError, noDrive, *stop); };
    });
    FormCreate();
}

Tfrm_Init::~Tfrm_Init()
{
    // The worker writes into the main window; it must be over before the
    // dialog (and possibly the window) goes.
    WaitForWorker();
}

void Tfrm_Init::FormCreate()
{
    pnl_Scan->setText(GetLangString(QStringLiteral("v3.0"), QStringLiteral("Scan"),
                                    QStringLiteral("Scanning drives, please wait...")));
}

void Tfrm_Init::FormShow()
{
    str_NoSDK = GetLangString(QStringLiteral("v3.0"), QStringLiteral("NoSDK"), QStringLiteral("Unable to initialize SDK"));
    str_SCSIError = GetLangString(QStringLiteral("v15.5"), QStringLiteral("SCSIError"), QStringLiteral("SCSI error"));
    str_NoDrive = QStringLiteral("452");
    StartWorker();
}

void Tfrm_Init::InitWork(TMainWindowBase *main, TFoxBurnerSDK *sdk, const QString &str_NoSDK,
                         const QString &str_SCSIError, const QString &str_NoDrive, const std::atomic<bool> &stop)
{
    auto report = [main](const QString &message) {
        TWorkerThread::Post([main, message] { main->Drives.str_InitMessage = message; });
    };
    if (!sdk) {
        report(str_NoSDK);
        return;
    }
    sdk->SetActive(true);
    if (sdk->LastError() != 0) {
        report(str_NoSDK);
        return;
    }
    if (OnScanPoint)
        OnScanPoint(ScanPoint::Activated);
    // A dialog that goes stops the scan between the drives' queries.
    if (stop)
        return;
    sdk->GetDevices();
    if (sdk->LastError() != 0) {
        report(str_SCSIError + QLatin1Char(' ') + QString::number(sdk->LastError()));
        return;
    }
    if (sdk->DeviceCount() < 1) {
        // Also drives that cannot write.
        sdk->SetBurningDevicesOnly(false);
        sdk->GetDevices();
    }
    if (sdk->DeviceCount() < 1) {
        sdk->SetActive(false);
        sdk->SetInitASPIType(atWinASPI);
        sdk->SetASPIType(atWinASPI);
        if (OnScanPoint)
            OnScanPoint(ScanPoint::AccessSwitched);
        sdk->SetActive(true);
        sdk->GetDevices();
        if (sdk->DeviceCount() < 1) {
            report(str_NoDrive);
            return;
        }
    }
    for (int i = 1; i <= sdk->DeviceCount() && !stop; ++i) {
        sdk->GetDeviceInfo(i);
        const TDeviceInfo info = sdk->DeviceInfo(i);
        const QString entry = sdk->Devices(i).left(1) + QStringLiteral(": ") + info.VendorID + QLatin1Char(' ')
            + info.ProductID;
        TWorkerThread::Post([main, entry] { main->cb_Drive->addItem(entry); });
    }
}
