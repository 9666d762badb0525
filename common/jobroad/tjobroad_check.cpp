// The disc questions the programs' checks before a copy share: asking for
// another disc and offering to erase a rewritable one.
#include "common/jobroad/tjobroad.h"

#include <QApplication>
#include <QLabel>

#include "common/drives/runform.h"
#include "common/drives/tfrm_erase.h"
#include "common/drives/tfrm_insert.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/systemactions.h"
#include "platform/uiseam.h"

namespace {

const QString TwoBreaks = QStringLiteral("\r\r");

} // namespace

bool TJobRoad::AskForDisc(const QString &message, const QString &media)
{
    // A stopped job asks for nothing; its end says it was cancelled.
    if (m_cancelled) {
        f.Drives.ModalOK = false;
        return false;
    }
    // Nobody would put a disc in: the run ends, saying why.
    if (Unattended()) {
        LogRefusal(message);
        f.Drives.ModalOK = false;
        return false;
    }
    RunForm(frm_Insert, &f, [&](Tfrm_Insert &dialog) {
        dialog.lbl_Message->setText(message);
        dialog.lbl_Media->setText(media);
    });
    // A disc refused for good ends the job: the log keeps why.
    if (!f.Drives.ModalOK)
        LogRefusal(message);
    return f.Drives.ModalOK;
}

TJobRoad::DiscVerdict TJobRoad::AskAgain(const QString &message, const QString &media)
{
    return AskForDisc(message, media) ? DiscVerdict::Again : DiscVerdict::Stop;
}

bool TJobRoad::CheckDisc(const DiscCheck &check)
{
    for (;;) {
        if (m_cancelled || (check.beforeRead && !check.beforeRead()))
            return false;
        f.Drives.str_ReadError.clear();
        RunForm(frm_ReadDisc, &f);
        f.Drives.ModalOK = false;
        // A stop while the disc was read: what was read is not judged.
        if (m_cancelled)
            return false;
        if (f.Drives.sdk_NoDisc && !f.Drives.str_ReadError.isEmpty()) {
            // The reading said why (the drive held by another program, a
            // damaged recorded state): asking for a disc would give the
            // wrong reason. A run that closes itself may have told it with
            // the reading's box already; it is told once.
            LogRefusal(f.Drives.str_ReadError);
            return false;
        }
        if (f.Drives.sdk_NoDisc) {
            if (AskForDisc(GetLangString("Messages", "NoDisc", "There is no disc in the drive."), check.noDiscMedia()))
                continue;
            return false;
        }
        switch (check.judge(Burner()->MediumInformation())) {
        case DiscVerdict::Start:
            return true;
        case DiscVerdict::Again:
            continue;
        case DiscVerdict::Stop:
            return false;
        }
    }
}

bool TJobRoad::OfferErase(bool &cancelled)
{
    cancelled = m_cancelled;
    if (cancelled)
        return false;
    const QString notEmpty = GetLangString("Messages", "RWErase", "The rewritable disc you inserted is not empty.");
    // Nobody is there to answer: the disc is not erased unasked, and the
    // run ends saying why, as for a disc that is missing.
    if (Unattended()) {
        LogRefusal(notEmpty);
        cancelled = true;
        return false;
    }
    const QString question = notEmpty + QLatin1Char('\r')
        + GetLangString("v4.1", "EraseBefore", "All data on the disc will be erased.") + TwoBreaks
        + GetLangString("v4.1", "ClickOK", "Click OK, to erase the disc and continue recording.");
    if (Seam::messageBox(&f, question, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok) {
        // Kept unerased, the disc is refused: the log says why.
        LogRefusal(notEmpty);
        cancelled = true;
        return false;
    }
    f.Drives.str_EraseError.clear();
    RunForm(frm_Erase, &f, [](Tfrm_Erase &dialog) { dialog.QuickErase = true; });
    DismountDrive(DriveLetter());
    if (!f.Drives.str_EraseError.isEmpty()) {
        ShowRefusal(f.Drives.str_EraseError, true);
        return false;
    }
    RunForm(frm_ReadDisc, &f);
    return true;
}
