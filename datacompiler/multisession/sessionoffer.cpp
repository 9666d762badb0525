/*
 * Decides, when a new data compilation starts, whether to continue the data already on the disc,
 * and imports the chosen session. OfferContinuation reads the medium through the window's engine
 * and branches on whether its type code is appendable or overwritable. It asks with a message box
 * or the session-choice dialog, then calls ImportSession, which runs the import dialog and copies
 * its outcome into SessionState. ReimportSession repeats the import in import-only mode before a
 * burn.
 */
#include "datacompiler/multisession/sessionoffer.h"

#include <QApplication>
#include <QComboBox>

#include "common/lang/language.h"
#include "common/jobpieces/preburndecision.h"
#include "datacompiler/compilationwindow/tcompilationwindow.h"
#include "datacompiler/multisession/tfrm_import.h"
#include "datacompiler/multisession/tfrm_multisession.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

namespace SessionOffer {

namespace {

bool AskUpdate(TCompilationWindow &window)
{
    // Only an explicit Yes counts as consent; closing the box counts as No.
    const QString question = GetLangString("v4.1", "Data", "The inserted disc contains data, which can be updated.")
        + QStringLiteral("\r\r") + GetLangString("v4.1", "Update", "Would you like to update existing data on the disc?");
    return Seam::messageBox(&window, question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void ReportRefused(TCompilationWindow &window)
{
    Seam::showWarning(&window, GetLangString("v4.1", "Session",
                                    "The file system of the disc is not compatible with current compilation."));
}

} // namespace

bool ImportSession(TCompilationWindow &window, SessionState &state, int session)
{
    // The guard lives until the function returns, spanning the modal import dialog.
    TMainWindowBase::OwnLoop importing(window);
    Tfrm_Import dialog(window);
    dialog.int_SessionNumber = session;
    Seam::execDialog(&dialog);
    state.SuccessImport = dialog.SuccessImport;
    state.str_MultiLabel = dialog.str_MultiLabel;
    // Multisession mirrors SuccessImport. The file-system box is locked after success and enabled
    // again after a failure. When cb_FS is null, only the state is written.
    state.Multisession = dialog.SuccessImport;
    if (window.cb_FS)
        window.cb_FS->setEnabled(!dialog.SuccessImport);
    if (!dialog.SuccessImport)
        window.sdk_Burner->SetSessionToContinue(-1);
    return dialog.SuccessImport;
}

bool ReimportSession(TCompilationWindow &window, int session)
{
    TMainWindowBase::OwnLoop importing(window);
    Tfrm_Import dialog(window);
    dialog.int_SessionNumber = session;
    dialog.bool_ImportOnly = true;
    Seam::execDialog(&dialog);
    return dialog.Accepted;
}

void OfferContinuation(TCompilationWindow &window, SessionState &state)
{
    TFoxBurnerSDK &sdk = *window.sdk_Burner;
    const TMediumInfo medium = sdk.MediumInformation();
    const int code = medium.MediumTypeCode;

    if (SessionState::Appendable(code)) {
        sdk.GetSessionInformation(0, medium.LastSession);
        sdk.GetTrackInformation(0, medium.LastTrack);
        // An empty disc, or one whose status is not mtIncompleteDisk, gets no offer. The state
        // stays as the caller cleared it, so NewSession also stays false.
        if (medium.MediumUsedSize <= 0 || medium.MediumStatus != mtIncompleteDisk)
            return;
        // With one session the yes/no question picks session 0. With several, the choice dialog
        // gets the range from FirstSession to LastSession (for example 1 to 3) and its chosen
        // number is used.
        if (medium.LastSession == 1) {
            state.session_Yes = AskUpdate(window);
            if (state.session_Yes)
                state.SessionToImport = 0;
        } else {
            Tfrm_Multisession choice(&window);
            choice.FirstSession = medium.FirstSession;
            choice.LastSession = medium.LastSession;
            Seam::execDialog(&choice);
            state.session_Yes = choice.session_Yes;
            if (choice.session_Yes)
                state.SessionToImport = choice.SessionToImport;
        }
        // Declining on an appendable disc marks a new session without an import.
        if (!state.session_Yes) {
            state.NewSession = true;
            return;
        }
        // After a refusal, session_Yes stays true while SuccessImport is false.
        if (!ImportSession(window, state, state.SessionToImport))
            ReportRefused(window);
        return;
    }

    if (PreBurn::IsOverwritable(code)) {
        // The wait cursor covers only the engine reads of session 1 and track 1. processEvents
        // then lets queued interface events run.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        sdk.GetSessionInformation(0, 1);
        sdk.GetTrackInformation(0, 1);
        QApplication::restoreOverrideCursor();
        QApplication::processEvents();
        const TFileSystemTypes fs = sdk.TrackInformation().FileSystem;
        // For example, a used size of 0, or a track without the ISO 9660, Joliet or UDF flag,
        // returns with the state untouched.
        if (medium.MediumUsedSize <= 0
            || !(fs.testFlag(fstISO9660) || fs.testFlag(fstJoliet) || fs.testFlag(fstUDF)))
            return;
        // Unlike the appendable branch, a No here does not set NewSession.
        if (!AskUpdate(window))
            return;
        // The burn selects the same session again.
        state.SessionToImport = 0;
        state.session_Yes = true;
        if (ImportSession(window, state, 0)) {
            state.MultiDVD = true;
        } else {
            state.MultiDVD = false;
            ReportRefused(window);
        }
    }
}

int DiscSizeRow(int code, qint64 size)
{
    return TFoxBurnerSDK::StandardDiscSize(code, size);
}

} // namespace SessionOffer
