// The main window's drive commands outside a job: the drive scan at
// start-up, erase, closing the last session and eject.
#include "common/mainwindow/mainwindowbase.h"

#include <QApplication>
#include <QComboBox>

#include "common/drives/runform.h"
#include "common/drives/tfrm_erase.h"
#include "common/drives/tfrm_init.h"
#include "common/drives/tfrm_initfix.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/systemactions.h"
#include "platform/uiseam.h"


bool TMainWindowBase::InitializeDrives()
{
    Drives.str_InitMessage.clear();
    RunForm(frm_Init, this);
    QApplication::processEvents();
    if (Drives.str_InitMessage.isEmpty())
        return true;
    RunForm(frm_InitFix, this, [this](Tfrm_InitFix &report) { report.setWindowTitle(Drives.str_InitMessage); });
    // Ends the program: nothing else is open.
    close();
    return false;
}

void TMainWindowBase::btn_EraseClick()
{
    EraseDisc();
}

bool TMainWindowBase::EraseDisc()
{
    OwnLoop erasing(*this);
    QApplication::processEvents();
    RunForm(frm_ReadDisc, this);
    QApplication::processEvents();
    if (Drives.sdk_NoDisc) {
        Seam::showError(this, GetLangString("Messages", "NoDisc", "There is no disc in the drive."));
        return false;
    }
    if (!TFoxBurnerSDK::MediumTraits(sdk_Burner->MediumInformation().MediumTypeCode).rewritable) {
        Seam::showError(this, GetLangString("Messages", "NoErase", "The disc is not erasable."));
        return false;
    }
    const QString letter = cb_Drive->currentText().left(1);
    const QString question = GetLangString("Messages", "InDrive", "The disc in the drive") + QStringLiteral(" \"") + letter
        + QStringLiteral(":\" ") + GetLangString("Messages", "WillErase", "will be erased.") + QLatin1Char('\r')
        + GetLangString("Messages", "EraseNote", "Erasing the disc will cause all data on it to be lost.")
        + QStringLiteral("\r\r")
        + GetLangString("Messages", "OkErase", "Click OK to erase the disc, or Cancel to return.");
    if (Seam::messageBox(this, question, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return false;
    Drives.str_EraseError.clear();
    RunForm(frm_Erase, this, [](Tfrm_Erase &erase) { erase.QuickErase = true; });
    QApplication::processEvents();
    if (!Drives.str_EraseError.isEmpty())
        Seam::showError(this, Drives.str_EraseError);
    else
        Seam::showInformation(this, GetLangString("Messages", "EraseSuccess", "Disc erased successfully."));
    DismountDrive(letter);
    QApplication::processEvents();
    activateWindow();
    return true;
}

void TMainWindowBase::Closesession1Click()
{
    RunForm(frm_ReadDisc, this);
    QApplication::processEvents();
    const QString question = GetLangString("v14.1", "CloseTip", "Last session will be finalized.") + QStringLiteral("\r\r")
        + GetLangString("v14.1", "OkClose", "Click OK to continue, or Cancel to return.");
    if (Seam::messageBox(this, question, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    if (sdk_Burner->CloseSession(sdk_Burner->BurnDevice()))
        Seam::showInformation(this, GetLangString("v14.1", "SessionClosed", "Session closed successfully."));
    else
        Seam::showError(this, GetLangString("v14.1", "NoClose", "Cannot close last session.") + QLatin1Char('\r')
                                  + sdk_Burner->LastErrorText());
}

void TMainWindowBase::EjectDisc1Click()
{
    const int device = cb_Drive->currentIndex() + 1;
    sdk_Burner->UnlockDevice(device);
    sdk_Burner->EjectDevice(device);
    cb_DriveChange();
    QApplication::processEvents();
}
