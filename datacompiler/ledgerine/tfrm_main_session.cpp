// The data disc window's continuation of the data on a disc: the new
// compilation with its offer, the command line's import road, the burn
// road's copy of the state and the end of a continuation by an erase.
#include "datacompiler/ledgerine/tfrm_main.h"

#include <QApplication>
#include <QComboBox>

#include "common/jobpieces/preburndecision.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "common/engineoptions/engineoptions.h"
#include "datacompiler/multisession/sessionoffer.h"
#include "engine/component/tfoxburnersdk.h"

void Tfrm_Main::StartNewCompilation()
{
    sdk_Burner->ClearAll();
    // A session chosen for the compilation before is none of this one's:
    // left selected, the next project type would bring its files back.
    sdk_Burner->SetSessionToContinue(-1);
    cb_FS->setEnabled(true);
    Session = SessionState();
    TCompilationWindow::StartNewCompilation();

    // StartUp has just read the drive.
    if (bool_SkipDriveChange)
        bool_SkipDriveChange = false;
    else
        cb_DriveChange();
    QApplication::processEvents();

    if (!Drives.sdk_NoDisc && CompilationType != QStringLiteral("BOOT"))
        SessionOffer::OfferContinuation(*this, Session);

    sdk_Burner->ClearAll();
    FillList(str_GlobalPath);
    if (!Drives.sdk_NoDisc && (Session.SuccessImport || Session.NewSession))
        CountKeptSpace();
    ShowMediumDiscSize();
    PublishSessionState();
    EngineOptions::ApplyOptions(*this, *sdk_Burner, EngineOptions::DataDisc, this);
    UpdateSizeMeter();
}

void Tfrm_Main::ImportCommandLineSession()
{
    const int session = sdk_Burner->MediumInformation().LastSession;
    // The burn selects the session imported here again.
    Session.SessionToImport = session;
    // A continued overwritable disc is rewritten from its start: the check
    // before the burn must know, or it offers to erase what was imported.
    if (SessionOffer::ImportSession(*this, Session, session)) {
        Session.MultiDVD = PreBurn::IsOverwritable(sdk_Burner->MediumInformation().MediumTypeCode);
        CountKeptSpace();
    }
    PublishSessionState();
}

void Tfrm_Main::CountKeptSpace()
{
    const TMediumInfo &medium = sdk_Burner->MediumInformation();
    // An overwritable disc reports all of itself free, the data on it
    // included; what the continuation keeps is its used part.
    int_UsedSize = Session.MultiDVD ? medium.MediumUsedSize : medium.MediumSize - medium.MediumFreeSize;
}

void Tfrm_Main::PublishSessionState()
{
    BurnRoad->SuccessImport = Session.SuccessImport;
    BurnRoad->SessionToImport = Session.SessionToImport;
    BurnRoad->MultiDVD = Session.MultiDVD;
    BurnRoad->str_MultiLabel = Session.str_MultiLabel;
}

void Tfrm_Main::btn_EraseClick()
{
    // No erase started (no disc, not erasable, Cancel): the continuation
    // stands. Once it ran, failed or not, the disc's state is unknown.
    if (!EraseDisc())
        return;
    if (Session.NewSession) {
        Session.MultiDVD = false;
        Session.Multisession = false;
        Session.SuccessImport = false;
        Session.NewSession = false;
        int_UsedSize = 0;
        PublishSessionState();
        UpdateSizeMeter();
    } else if (Session.Multisession) {
        NewCompilation1Click();
    }
}
