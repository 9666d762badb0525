// The data disc window's continuation of the data on a disc: the new
// compilation with its offer, the command line's import road, the burn
// road's copy of the state and the end of a continuation by an erase.
#include "datacompiler/ledgerine/tfrm_main.h"

#include <QApplication>
#include <QComboBox>

#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/engineoptions/engineoptions.h"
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

    if (!sdk_NoDisc && CompilationType != QStringLiteral("BOOT"))
        SessionOffer::OfferContinuation(*this, Session);

    sdk_Burner->ClearAll();
    FillList(str_GlobalPath);
    if (!sdk_NoDisc) {
        const TMediumInfo &medium = sdk_Burner->MediumInformation();
        if (Session.SuccessImport || Session.NewSession)
            int_UsedSize = medium.MediumSize - medium.MediumFreeSize;
        const int row = SessionOffer::DiscSizeRow(medium.MediumTypeCode, medium.MediumSize);
        if (row >= 0)
            cb_Disc->setCurrentIndex(row);
        cb_Disc->update();
    }
    PublishSessionState();
    EngineOptions::ApplyOptions(*this, *sdk_Burner, EngineOptions::DataDisc, this);
    UpdateSizeMeter();
}

void Tfrm_Main::ImportCommandLineSession()
{
    const int session = sdk_Burner->MediumInformation().LastSession;
    // The burn selects the session imported here again.
    Session.SessionToImport = session;
    SessionOffer::ImportSession(*this, Session, session);
    PublishSessionState();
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
    // The erase clears the error text before it runs, so a text that
    // survives the command means no erase was started (no disc, not
    // erasable, Cancel): the continuation stands.
    const QString notRun = QStringLiteral("\u0001");
    const QString before = str_EraseError;
    str_EraseError = notRun;
    TCompilationWindow::btn_EraseClick();
    if (str_EraseError == notRun) {
        str_EraseError = before;
        return;
    }
    // Whatever the result of the erase.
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
