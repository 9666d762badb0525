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
    CreateWorker("thr_Read", "tmr_Read", thr_Read, tmr_Read,
                 [this] {
                     m_main = frm_Main;
                     m_sdk = MainBurner();
                 },
                 [this] { thr_ReadExecute(); });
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

void Tfrm_ReadDisc::thr_ReadExecute()
{
    TMainWindowBase *main = m_main;
    bool noDisc = true;
    int discClass = 1;
    QString damagedState;
    // The drive stays taken for the whole reading, the disc views the
    // program builds when a disc is found included, and no longer.
    std::shared_ptr<void> use;
    if (m_sdk) {
        const int device = m_sdk->GetBurnDevice();
        m_sdk->GetDeviceInfo(device);
        use = m_sdk->UseDevice(0);
        m_sdk->GetMediumInformation(0);
        const int code = m_sdk->MediumInformation().MediumTypeCode;
        // Any engine error counts as "no disc".
        if (m_sdk->LastError() == 0 && code != 0) {
            noDisc = false;
            discClass = DiscClass(code);
        } else if (m_sdk->LastError() == seBadState || m_sdk->LastError() == seDeviceBusy) {
            // Not "no disc": a disc is there whose recorded state is damaged,
            // or another program holds the drive, and asking for another
            // disc would mislead.
            damagedState = m_sdk->LastErrorText();
        }
    }
    thr_Read->Synchronize([main, noDisc, discClass] {
        main->Drives.sdk_NoDisc = noDisc;
        main->Drives.IsItDVD = discClass;
    });
    if (!damagedState.isEmpty())
        thr_Read->Synchronize([this, damagedState] { Seam::showError(this, damagedState); });
    if (!noDisc && OnDiscFound)
        thr_Read->Synchronize(OnDiscFound);
}
