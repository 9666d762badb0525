// The audio CD window's life: creation, show, start-up, the close, and the
// commands that hand work to dialogs and to the job road.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "audiocompiler/burnroad/taudioroad.h"
#include "audiocompiler/cdtext/tfrm_cdtext.h"
#include "audiocompiler/options/tfrm_audiooptions.h"
#include "audiocompiler/tracklist/trackrow.h"
#include "common/jobdisplay/driveselection.h"
#include "common/lang/language.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

namespace {

const QString ProductName = QStringLiteral("Corvanth");
// The decoder add-ons the engine is handed at start, in this order.
const char *const AudioAddOns[] = {"bassmix.dll",  "bass_ape.dll", "bass_ac3.dll", "bassalac.dll",
                                   "bassflac.dll", "basswv.dll",   "basswma.dll",  "tags.dll"};

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent)
    : TMainWindowBase(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    LayOutClientColumn();

    BuildToolbar();
    BuildProjectView();
    BuildProcessView();
    BuildMenus();

    TJobRoad::Parts parts;
    parts.Take(*this);
    TAudioRoad::AudioParts audio;
    audio.lw_Files = lw_Files;
    audio.str_Title = &str_Title;
    audio.str_Performer = &str_Performer;
    audio.str_Songwriter = &str_Songwriter;
    audio.str_Composer = &str_Composer;
    audio.str_Arranger = &str_Arranger;
    audio.str_Message = &str_Message;
    audio.str_EAN = &str_EAN;
    audio.str_MB = &str_MB;
    audio.int_TotalSeconds = &int_TotalSeconds;
    audio.LoadNotes = &LoadNotes;
    audio.RunAddDialog = [this] { btn_AddClick(); };
    audio.StopPlayback = [this] { StopPlayback(); };
    AudioRoad = new TAudioRoad(*this, parts, audio);
    // After a job the temporary files this process made go; the folder is
    // shared, so another program's files stay.
    connect(AudioRoad, &TJobRoad::JobEnded, this, [this] { TempFiles.deleteAll(); });
    ConnectCommands();

    setMinimumSize(408, 320);
    resize(880, 680);
    FormCreate();
    // The base fits and centres it on its screen when it is first shown.
}

Tfrm_Main::~Tfrm_Main() = default;

void Tfrm_Main::ConnectCommands()
{
    auto guarded = [this](void (Tfrm_Main::*handler)()) { return Seam::guarded(this, handler); };
    const std::pair<QAction *, void (Tfrm_Main::*)()> actions[] = {
        {Burn1, &Tfrm_Main::BurnCompilation1Click},
        {New1, &Tfrm_Main::NewCompilation1Click},
        {Open1, &Tfrm_Main::OpenPlaylist1Click},
        {Save1, &Tfrm_Main::SavePlaylist1Click},
        {Options1, &Tfrm_Main::Options1Click},
        {Paste1, &Tfrm_Main::Paste1Click},
        {Paste2, &Tfrm_Main::Paste1Click},
        {SelectAll1, &Tfrm_Main::SelectAll1Click},
        {SelectAll2, &Tfrm_Main::SelectAll1Click},
        {CDText1, &Tfrm_Main::btn_EditClick},
        {CDText2, &Tfrm_Main::btn_EditClick},
        {TrackUp1, &Tfrm_Main::btn_UpClick},
        {MoveUp2, &Tfrm_Main::btn_UpClick},
        {TrackDown1, &Tfrm_Main::btn_DownClick},
        {MoveDown2, &Tfrm_Main::btn_DownClick},
        {Properties1, &Tfrm_Main::Properties1Click},
        {Properties2, &Tfrm_Main::Properties1Click},
        {Copytracklisttoclipboard1, &Tfrm_Main::Copytracklisttoclipboard1Click},
        {Play1, &Tfrm_Main::btn_PlayClick},
        {Play2, &Tfrm_Main::btn_PlayClick},
        {Stop1, &Tfrm_Main::btn_StopClick},
        {Stop2, &Tfrm_Main::btn_StopClick},
        {Remove1, &Tfrm_Main::btn_RemoveClick},
        {Remove2, &Tfrm_Main::btn_RemoveClick},
    };
    for (const auto &[action, handler] : actions)
        connect(action, &QAction::triggered, this, guarded(handler));
    for (QAction *add : {AddTracks1, AddTracks2})
        connect(add, &QAction::triggered, this, Seam::guarded(this, &TMainWindowBase::btn_AddClick));
    const std::pair<QToolButton *, void (Tfrm_Main::*)()> buttons[] = {
        {btn_Burn, &Tfrm_Main::BurnCompilation1Click}, {btn_options, &Tfrm_Main::Options1Click},
        {btn_Paste, &Tfrm_Main::Paste1Click},          {btn_Edit, &Tfrm_Main::btn_EditClick},
        {btn_Up, &Tfrm_Main::btn_UpClick},             {btn_Down, &Tfrm_Main::btn_DownClick},
        {btn_Remove, &Tfrm_Main::btn_RemoveClick},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QToolButton::clicked, this, guarded(handler));
    const std::pair<QAction *, void (TMainWindowBase::*)()> driveCommands[] = {
        {Platelore1, &TMainWindowBase::btn_InfoClick}, {EjectDisc1, &TMainWindowBase::EjectDisc1Click},
        {Refresh1, &TMainWindowBase::btn_RefreshClick}, {EraseDisc1, &TMainWindowBase::btn_EraseClick}};
    for (const auto &[action, handler] : driveCommands)
        connect(action, &QAction::triggered, this, Seam::guarded(this, handler));

    connect(btn_Advance, &QPushButton::clicked, this, Seam::guarded(this, [this] { AudioRoad->btn_AdvanceClick(); }));
    connect(cb_Disc, &QComboBox::activated, this, guarded(&Tfrm_Main::UpdateSizeMeter));
    connect(lw_Files, &QTreeWidget::itemSelectionChanged, this, guarded(&Tfrm_Main::lw_FilesSelectItem));
    connect(lw_Files, &QTreeWidget::itemDoubleClicked, this, guarded(&Tfrm_Main::lw_FilesDblClick));
    connect(lw_Files->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Seam::runGuarded(this, [this, column] { lw_FilesColumnClick(column); }); });
    connect(lw_Files, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        Seam::runGuarded(this, [this, at] {
            mnu_PopupPopup();
            mnu_Popup->popup(lw_Files->viewport()->mapToGlobal(at));
        });
    });
    connect(Edit1, &QMenu::aboutToShow, this, guarded(&Tfrm_Main::Edit1Click));
    // After the drop has ended: adding runs a modal dialog.
    connect(drop_List, &TDropTarget::Drop, this, guarded(&Tfrm_Main::drop_ListDrop), Qt::QueuedConnection);
}

void Tfrm_Main::FormCreate()
{
    BeginFormCreate();
    lbl_Current->clear();
    Job.int_Copy = 0;
    LoadWindowSettings();
}

void Tfrm_Main::FormShow()
{
    LoadSettings();
    btn_Burn->adjustSize();
    str_MB = GetLangString("Strings2", "MB", "MB");
    const QString minutes = GetLangString("Messages", "Minutes", "min");
    cb_Disc->clear();
    cb_Disc->addItems({QStringLiteral("CD 74 ") + minutes, QStringLiteral("CD 80 ") + minutes,
                       QStringLiteral("CD 90 ") + minutes});
    cb_Disc->setCurrentIndex(1);
    FinishFormShow([this] {
        setWindowTitle(GetLangString("Captions", "Tunewright", "Audio CD") + QStringLiteral(" - ") + ProductName);
        TranslateMainForm();
    });
}

void Tfrm_Main::StartUp()
{
    if (!StartDrives())
        return;
    cb_DriveChange();
    ApplyOptions();
    sdk_Burner->SetProjectType(ptAudio);
    UpdateSizeMeter();
    for (const char *addOn : AudioAddOns)
        sdk_Burner->LoadBassPlugin(QString::fromLatin1(addOn));
    const ListLoad load = M3U.isEmpty() ? ListLoad() : OpenListFile(M3U);
    const bool driveFound = SelectDriveLetter(ParamDrive);
    if (driveFound)
        cb_DriveChange();
    if (ParamBurn != QStringLiteral("-B")) {
        ShowLoadProblem(load);
        return;
    }
    if (AudioRoad->RefuseUnknownDrive(ParamDrive, driveFound))
        return;
    // Nobody may be there to ask whether a list that did not load whole is
    // to be burned: nothing is, and the log says why.
    if (!load.whole()) {
        // The refusal names the list and its files, in the log once.
        AudioRoad->Refuse(!load.message.isEmpty()
                              ? load.message
                              : GetLangString("v9.4", "RefusedEntries", "These files of the list cannot be burned:")
                                  + QLatin1Char('\r') + QDir::toNativeSeparators(M3U) + QStringLiteral("\r\r")
                                  + load.refused.mid(0, 20).join(QLatin1Char('\r')));
        return;
    }
    AudioRoad->StartJob();
}

void Tfrm_Main::FormResize()
{
    CentreListNote(lw_Files);
    btn_Cancel->move(width() / 2 - btn_Cancel->width() / 2, btn_Cancel->y());
    btn_Advance->move(btn_Cancel->x(), btn_Advance->y());
}

void Tfrm_Main::FormCloseQuery(bool &CanClose)
{
    CanClose = false;
    // A running burn or the end of a copy never loses its window: the
    // close cancels it after asking, or waits for it to end.
    if (!AudioRoad->AllowClose())
        return;
    StopPlayback();
    if (ParamExit != QStringLiteral("-X") && !bool_Stopping && Settings.bool_Confirm && lw_Files->topLevelItemCount() > 0) {
        const auto answer = Seam::messageBox(this,
                                             GetLangString("v9.4", "Confirm", "Do you want to save your compilation?"),
                                             QMessageBox::Question,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
        // A compilation the user wanted kept is never dropped unsaved.
        if (answer == QMessageBox::Yes && !SavePlaylist())
            return;
    }
    SaveWindowSettings();
    CanClose = true;
}

bool Tfrm_Main::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbl_Note && event->type() == QEvent::MouseButtonRelease) {
        Seam::runGuarded(this, [this] { btn_AddClick(); });
        return true;
    }
    if (watched == lw_Files && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        Seam::runGuarded(this, [this] { lw_FilesDblClick(); });
        return true;
    }
    // A drag of rows inside the list moves them before the row it is let
    // go over; files from elsewhere are drop_List's.
    if (watched == lw_Files->viewport() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() == lw_Files) {
            QTreeWidgetItem *target = lw_Files->itemAt(drop->position().toPoint());
            Seam::runGuarded(this, [this, target] { MoveSelectedBefore(target); });
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            return true;
        }
    }
    return TMainWindowBase::eventFilter(watched, event);
}

void Tfrm_Main::ApplyOptions()
{
    TBurningOptions &options = sdk_Burner->Options();
    options.Switches.setFlag(osUnderrunProtection, Settings.BurnProof);
    options.Switches.setFlag(osPerformOPC, Settings.OPC);
    options.Switches.setFlag(osEjectAfterBurn, Settings.Eject);
    static const TWriteMethod Methods[] = {wmTAO, wmDAO, wmDAO96};
    if (Settings.Method >= 0 && Settings.Method < 3)
        options.WriteMethod = Methods[Settings.Method];
}

void Tfrm_Main::Options1Click()
{
    const int pause = Settings.int_Pause;
    {
        Tunewright::Tfrm_Options dialog(*this);
        Seam::execDialog(&dialog);
    }
    // A new default pause replaces every track's own.
    if (Settings.int_Pause != pause) {
        for (int i = 0; i < lw_Files->topLevelItemCount(); ++i)
            TrackRow::setText(*lw_Files->topLevelItem(i), TrackRow::Pause, QString::number(Settings.int_Pause));
    }
    ApplyOptions();
    UpdateSizeMeter();
}

void Tfrm_Main::btn_EditClick()
{
    {
        Tfrm_CDText dialog(*this);
        Seam::execDialog(&dialog);
    }
    UpdateSizeMeter();
    RenumberTracks();
}

QString Tfrm_Main::DiscType()
{
    return DriveSelection::LayeredDiscType(sdk_Burner->MediumInformation());
}

void Tfrm_Main::btn_EraseClick()
{
    StopPlayback();
    EraseDisc();
}

void Tfrm_Main::BurnCompilation1Click()
{
    StopPlayback();
    AudioRoad->StartJob();
}

void Tfrm_Main::FinishProcess()
{
    AudioRoad->FinishProcess();
}

void Tfrm_Main::btn_CancelClick()
{
    AudioRoad->Cancel();
}
