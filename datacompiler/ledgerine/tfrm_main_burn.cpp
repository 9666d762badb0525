// The data disc window's part in a burn job: it hands its own controls and
// texts to the burn road, runs the Prepare dialog for it and forwards the
// job's commands.
#include "datacompiler/ledgerine/tfrm_main.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/engineoptions/engineoptions.h"
#include "engine/component/tfoxburnersdk.h"
#include "datacompiler/prepare/tfrm_prepare.h"
#include "platform/uiseam.h"

void Tfrm_Main::CreateBurnRoad()
{
    TBurnRoad::Parts parts = TBurnRoad::Parts::Of(*this);
    parts.RunPrepare = [this](bool addData) {
        Tfrm_Prepare dialog(*this, *sdk_Burner, RootElement);
        dialog.b_AddData = addData;
        Seam::execDialog(&dialog);
    };
    BurnRoad = new TBurnRoad(*this, parts);

    auto guarded = [this](auto body) {
        return [this, body] { Seam::runGuarded(this, body); };
    };
    connect(btn_Burn, &QToolButton::clicked, this, guarded([this] { BurnRoad->btn_BurnClick(); }));
    connect(Burn1, &QAction::triggered, this, guarded([this] { BurnRoad->btn_BurnClick(); }));
    connect(btn_Advance, &QPushButton::clicked, this, guarded([this] { BurnRoad->btn_AdvanceClick(); }));
}

void Tfrm_Main::FinishProcess()
{
    BurnRoad->FinishProcess();
}

void Tfrm_Main::btn_CancelClick()
{
    TCompilationWindow::btn_CancelClick();
    BurnRoad->NoteCancelled();
}

void Tfrm_Main::SelectCommandLineDrive()
{
    // An empty or longer letter matches no entry and keeps the drive from
    // the settings.
    for (int i = 0; i < cb_Drive->count(); ++i) {
        if (cb_Drive->itemText(i).left(1) == ParamDrive)
            cb_Drive->setCurrentIndex(i);
    }
    cb_Drive->update();
    cb_DriveChange();

    if (!sdk_NoDisc) {
        const TMediumInfo &medium = sdk_Burner->MediumInformation();
        const int code = medium.MediumTypeCode;
        if (code >= 1 && code <= 3) {
            cb_Disc->setCurrentIndex(0);
        } else if (code >= 15 && code <= 17) {
            cb_Disc->setCurrentIndex(2);
        } else if (code >= 4 && code <= 11) {
            cb_Disc->setCurrentIndex(1);
        } else if (code >= 18 && code <= 21) {
            int row = 3;
            if (medium.MediumSize >= 50050629632LL)
                row = 4;
            if (medium.MediumSize >= 100103356416LL)
                row = 5;
            if (medium.MediumSize >= 128001769472LL)
                row = 6;
            cb_Disc->setCurrentIndex(row);
        }
        cb_Disc->update();
    }
    EngineOptions::ApplyOptions(*this, *sdk_Burner, EngineOptions::DataDisc, this);
}
