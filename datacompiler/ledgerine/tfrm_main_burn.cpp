// The data disc window's part in a burn job: it hands its own controls and
// texts to the burn road, runs the Prepare dialog for it and forwards the
// job's commands.
#include "datacompiler/ledgerine/tfrm_main.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "datacompiler/burnroad/tburnroad.h"
#include "common/engineoptions/engineoptions.h"
#include "datacompiler/multisession/sessionoffer.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/prepare/tfrm_prepare.h"
#include "platform/uiseam.h"

void Tfrm_Main::CreateBurnRoad()
{
    TBurnRoad::Parts parts = TBurnRoad::Parts::Of(*this);
    parts.RunPrepare = [this](bool addData, std::function<void()> done) {
        Tfrm_Prepare::Open(*this, *sdk_Burner, RootElement, addData, {}, std::move(done));
    };
    parts.ReimportSession = [this] { return SessionOffer::ReimportSession(*this, BurnRoad->SessionToImport); };
    InstallBurnRoad(new TBurnRoad(*this, parts));
}

bool Tfrm_Main::SelectCommandLineDrive()
{
    // An empty or longer letter matches no entry and keeps the drive from
    // the settings.
    const bool matched = SelectDriveLetter(ParamDrive);
    cb_Drive->update();
    cb_DriveChange();

    ShowMediumDiscSize();
    EngineOptions::ApplyOptions(*this, *sdk_Burner, EngineOptions::DataDisc, this);
    return matched;
}
