#include "common/drives/tfrm_readdisc.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "common/drives/burneraccess.h"
#include "common/drives/splashform.h"
#include "common/drives/tworkerthread.h"
#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"

Tfrm_ReadDisc *frm_ReadDisc = nullptr;

Tfrm_ReadDisc::Tfrm_ReadDisc(QWidget *owner)
    : TSplashDialog(owner)
{
    setObjectName(QStringLiteral("frm_ReadDisc"));
    Splash::build(this, "pnl_Scan", pnl_Scan, Image1);
    thr_Read = new TWorkerThread(this);
    thr_Read->setObjectName(QStringLiteral("thr_Read"));
    thr_Read->OnExecute = [this] { thr_ReadExecute(); };
    thr_Read->OnTerminate = [this] { thr_ReadTerminate(); };
    tmr_Read = new QTimer(this);
    tmr_Read->setObjectName(QStringLiteral("tmr_Read"));
    tmr_Read->setInterval(10);
    tmr_Read->setSingleShot(true);
    connect(tmr_Read, &QTimer::timeout, this, [this] { tmr_ReadTimer(); });
    FormCreate();
}

Tfrm_ReadDisc::~Tfrm_ReadDisc()
{
    thr_Read->Wait();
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
    if (StartAtOnce) {
        tmr_ReadTimer();
        return;
    }
    // The window paints from the modal loop before the timer fires.
    tmr_Read->start();
}

void Tfrm_ReadDisc::tmr_ReadTimer()
{
    tmr_Read->stop();
    m_main = frm_Main;
    m_sdk = MainBurner();
    thr_Read->Start();
}

void Tfrm_ReadDisc::thr_ReadExecute()
{
    TMainWindowBase *main = m_main;
    bool noDisc = true;
    int discClass = 1;
    if (m_sdk) {
        const int device = m_sdk->GetBurnDevice();
        m_sdk->GetDeviceInfo(device);
        m_sdk->GetMediumInformation(0);
        const int code = m_sdk->MediumInformation().MediumTypeCode;
        // Any engine error counts as "no disc".
        if (m_sdk->LastError() == 0 && code != 0) {
            noDisc = false;
            discClass = DiscClass(code);
        }
    }
    thr_Read->Synchronize([main, noDisc, discClass] {
        main->sdk_NoDisc = noDisc;
        main->IsItDVD = discClass;
    });
    if (!noDisc && OnDiscFound)
        thr_Read->Synchronize(OnDiscFound);
}

void Tfrm_ReadDisc::thr_ReadTerminate()
{
    close();
}
