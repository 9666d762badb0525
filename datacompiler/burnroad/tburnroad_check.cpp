// From the Burn command to the process view: the questions and dialogs that
// decide whether the disc in the drive can take the compilation.
#include "datacompiler/burnroad/tburnroad.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "engine/component/tfoxburnersdk.h"
#include "common/drives/runform.h"
#include "common/drives/tfrm_erase.h"
#include "common/drives/tfrm_insert.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/engineoptions/engineoptions.h"
#include "datacompiler/folderview/folderrows.h"
#include "platform/systemactions.h"
#include "platform/uiseam.h"

namespace {

const QString TwoBreaks = QStringLiteral("\r\r");

} // namespace

void TBurnRoad::btn_BurnClick()
{
    // The list shows one folder; an empty one is asked about even when
    // other folders hold items. The row leading up is not an item.
    int items = 0;
    for (int i = 0; i < f.lw_Files->topLevelItemCount(); ++i) {
        if (!FolderRows::isParentRow(f.lw_Files->topLevelItem(i)))
            ++items;
    }
    if (items == 0
        && Seam::messageBox(&f, GetLangString("v14.0", "EmptyProject", "Are you sure you want to burn an empty session?"),
                            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;
    StartJob();
}

bool TBurnRoad::ApplyJobOptions()
{
    return m_project.ApplyOptions([this](const QString &why) { ShowRefusal(why, true); });
}

QString TBurnRoad::RequiredDiscText() const
{
    const int row = m_parts.StandardDiscRow ? m_parts.StandardDiscRow() : f.cb_Disc->currentIndex();
    return GetLangString("Messages", "Required", "Disc required for the compilation:") + QLatin1Char(' ')
        + PreBurn::RequiredDiscClass(row);
}

bool TBurnRoad::PreBurnCheck()
{
    TFoxBurnerSDK *sdk = Burner();
    const bool boot = f.CompilationType == QStringLiteral("BOOT");
    const PreBurn::Need need = boot ? PreBurn::Need::Boot
                                    : (m_parts.NeedsBlankDisc ? PreBurn::Need::Blank : PreBurn::Need::Data);
    QString required;

    DiscCheck check;
    check.beforeRead = [&] {
        if (f.Settings.MultiLabel && !str_MultiLabel.isEmpty()) {
            sdk->Options().VolumeLabel = str_MultiLabel;
        } else {
            f.PrepareDiscLabel();
            if (m_parts.txt_DiscName)
                sdk->Options().VolumeLabel = m_parts.txt_DiscName->text();
        }
        required = RequiredDiscText();
        return true;
    };
    check.noDiscMedia = [&] {
        return GetLangString("v5.2", "InsertDisc", "Please insert a writable disc to continue.") + TwoBreaks + required;
    };
    check.judge = [&](const TMediumInfo &medium) {
        PreBurn::MediumFacts facts;
        facts.mediumTypeCode = medium.MediumTypeCode;
        facts.status = medium.MediumStatus;
        facts.usedSize = medium.MediumUsedSize;
        facts.freeSize = medium.MediumFreeSize;
        f.Job.int_DisplaySpeedUnit = PreBurn::DisplaySpeedUnit(facts.mediumTypeCode);
        if (PreBurn::IsOverwritable(facts.mediumTypeCode)) {
            sdk->GetTrackInformation(0, 1);
            facts.track1FileSystem = sdk->TrackInformation().FileSystem;
        }

        if (boot) {
            const QString image = f.Settings.BootImage.trimmed();
            // A folder is no image: the engine would fail on it late, in
            // Prepare.
            if (image.isEmpty() || !QFileInfo(f.Settings.BootImage).isFile()) {
                ShowRefusal(GetLangString("v3.0", "NoBoot", "Please specify boot image file in Options > Boot."));
                return DiscVerdict::Stop;
            }
        }

        const PreBurn::Decision decision = PreBurn::Decide(facts, need, MultiDVD, SuccessImport);
        switch (decision.action) {
        case PreBurn::Action::Start:
            return DiscVerdict::Start;
        case PreBurn::Action::OfferErase: {
            bool cancelled = false;
            if (OfferErase(cancelled))
                return DiscVerdict::Start;
            // A later copy of a job that needs a blank disc counts the
            // refused disc as done and goes on with the rest of the job.
            if (cancelled && need != PreBurn::Need::Data && f.pnl_Process->isVisible())
                FinishProcess();
            return DiscVerdict::Stop;
        }
        case PreBurn::Action::CannotContinue:
            // Nothing is written and the disc stays as it is; an unattended
            // run ends with its exit flag as any refused job does.
            Refuse(GetLangString("Messages2", "CannotContinue",
                                 "The disc cannot be continued: its last session is closed or it has no room left.")
                   + TwoBreaks
                   + GetLangString("Messages2", "CannotContinueHint",
                                   "Nothing was written. Start a new compilation to burn to another disc."));
            return DiscVerdict::Stop;
        case PreBurn::Action::InsertNotWritable:
            return AskAgain(GetLangString("Messages", "NotWritable", "The disc is not writable."),
                            GetLangString("v5.2", "InsertAnother", "Please insert another disc to continue.") + TwoBreaks
                                + required);
        case PreBurn::Action::InsertNotEmpty:
            return AskAgain(GetLangString("Messages", "NotEmpty", "The disc is not empty."),
                            GetLangString("v5.2", "InsertEmpty", "Please insert an empty disc to continue.") + TwoBreaks
                                + required);
        }
        return DiscVerdict::Stop;
    };
    return CheckDisc(check);
}
