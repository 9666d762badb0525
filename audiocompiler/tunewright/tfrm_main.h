#pragma once
// The audio CD program's main window: the tool bar, the project view with
// the track list and its length meter, the process view of a burn, the
// menus, the command-line fields and the window's life from creation to
// close. The track list's commands are in tfrm_main_tracks.cpp, adding in
// tfrm_main_adding.cpp, the burn in TAudioRoad. User-interface thread.
#include <QString>
#include <QStringList>

#include "audiocompiler/tracklist/trackorder.h"
#include "common/mainwindow/filetypes.h"
#include "common/mainwindow/mainwindowbase.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QTreeWidgetItem;
class TAudioRoad;
class TImageList;

class Tfrm_Main : public TMainWindowBase
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);
    ~Tfrm_Main() override;

    // --- Command line, filled before the window is shown -------------------
    QString M3U;
    QString ParamDrive;
    QString ParamBurn;
    QString ParamExit;
    bool CommandLineJob() const override { return !M3U.isEmpty() && ParamBurn == QStringLiteral("-B"); }

    // --- Disc CD-Text: in memory only, empty at start ----------------------
    QString str_Title, str_Performer, str_Songwriter, str_Composer, str_Arranger, str_Message, str_EAN;

    // --- Texts of TranslateMainForm -------------------------------------------
    QString str_Disc, str_Selected, str_Track, str_Tracks, str_Tracks2, str_TotalTime, str_BurnStart;
    // The job road's parts that this program has none of.
    QString str_Verify, str_Checked;
    class QCheckBox *chk_Verify = nullptr;
    class QTimer *tmr_Verify = nullptr;

    // --- Project view -------------------------------------------------------------
    QPlainTextEdit *Memo1 = nullptr;
    QWidget *pnl_Bottom = nullptr;
    QToolButton *btn_Edit = nullptr, *btn_Up = nullptr, *btn_Down = nullptr;
    // Seconds of all tracks and pauses, as the length meter last counted.
    long long int_TotalSeconds = 0;
    // The last sort of the list.
    TrackOrder::SortState Sort;
    // The system's icons of the tracks' file types.
    FileTypes imgl_System;

    // --- Menus ----------------------------------------------------------------------
    QMenuBar *MainMenu1 = nullptr;
    QMenu *mnu_Popup = nullptr;
    QAction *Burn1 = nullptr, *New1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *Options1 = nullptr;
    QAction *AddTracks2 = nullptr, *Paste1 = nullptr, *SelectAll1 = nullptr, *CDText1 = nullptr;
    QAction *TrackUp1 = nullptr, *TrackDown1 = nullptr, *Properties1 = nullptr, *Copytracklisttoclipboard1 = nullptr;
    QAction *Play1 = nullptr, *Stop1 = nullptr, *Remove1 = nullptr;
    QAction *Platelore1 = nullptr, *EjectDisc1 = nullptr, *Refresh1 = nullptr, *EraseDisc1 = nullptr;
    QAction *AddTracks1 = nullptr, *Paste2 = nullptr, *SelectAll2 = nullptr, *CDText2 = nullptr;
    QAction *MoveUp2 = nullptr, *MoveDown2 = nullptr, *Properties2 = nullptr, *Play2 = nullptr, *Stop2 = nullptr;
    QAction *Remove2 = nullptr;

    // --- Life -------------------------------------------------------------------------
    SuiteProgram SettingsProgram() const override { return SuiteProgram::Audio; }
    void LoadWindowSettings();
    void LoadSettings();
    void SaveWindowSettings();
    void ApplyTheme(const QString &Name) override;
    void StartUp() override;
    void FormResize() override;

    // --- Track list (its commands: tfrm_main_tracks.cpp) ---------------------------
    // Adds the paths of drop_List->Files as tracks at the end of the list,
    // through the adding dialog; folders and files of other types are
    // passed over.
    void AddTracks();
    // The adding dialog's lines of the files its last run refused.
    QStringList AddRefusals;
    void RenumberTracks();
    void UpdateSizeMeter() override;
    void lw_FilesSelectItem();
    void EnableTrackCommands(bool Value);
    void btn_UpClick();
    void btn_DownClick();
    void btn_RemoveClick();
    void SelectAll1Click();
    void lw_FilesColumnClick(int Column);
    // The selected rows moved before `target` (null: to the end), as a drag
    // inside the list does.
    void MoveSelectedBefore(QTreeWidgetItem *target);
    void Copytracklisttoclipboard1Click();
    // The clipboard's files as a drop, but a first PLS or M3U playlist is
    // loaded alone also among other files.
    void Paste1Click();
    void NewCompilation1Click();
    void mnu_PopupPopup();
    void Edit1Click();
    // The dropped paths in drop_List->Files: one PLS or M3U playlist alone
    // is loaded, else a first CUE sheet alone, else every path goes to
    // AddTracks. What a load could not take is said once.
    void drop_ListDrop();
    // The paths in drop_List->Files as a drop takes them; with
    // `playlistAmongOthers` a first PLS or M3U playlist is loaded alone
    // whatever follows it, as a paste takes it.
    void LoadOrAddListed(bool playlistAmongOthers);

    // --- Playlists and CUE sheets (tfrm_main_playlists.cpp) -----------------------
    // What a load could not take. `message` tells the user, once: why the
    // file cannot be used (nothing was loaded) or which of its entries were
    // left out, and why when their file is there but is no file to take. `refused` are the adding dialog's lines of the files the
    // engine refused (the dialog showed them). Both are empty when
    // everything was loaded. `lines` name each of these for the log, and
    // each line of a sheet that was read without it.
    struct ListLoad
    {
        QString message;
        QStringList refused;
        QStringList lines;
        bool whole() const { return message.isEmpty() && refused.isEmpty(); }
    };
    // The log lines of the loads since the list was last started anew: the
    // burn's log names them.
    QStringList LoadNotes;
    // Appends the tracks of a playlist (M3U, M3U8, PLS) and lays its titles
    // over the new rows.
    ListLoad LoadPlayList(const QString &FilePath);
    // Appends the tracks of a CUE sheet (sheettracks.h) with their CD-Text,
    // ISRCs and gaps, and takes the disc's texts and catalogue number that
    // the sheet gives; a sheet that cannot be used loads nothing.
    ListLoad LoadCUE(const QString &FilePath);
    // A new track list from a playlist or CUE sheet, as Open and the command
    // line load one: the list cleared, the file loaded by its extension.
    ListLoad OpenListFile(const QString &FilePath);
    // The load's message in a warning box, when it has one.
    void ShowLoadProblem(const ListLoad &load);
    void OpenPlaylist1Click();
    void SavePlaylist1Click();
    // The save dialog and the write; false when the user declined to save
    // tracks cut from a file, cancelled the dialog, or the write failed (said
    // in an error box).
    bool SavePlaylist();

    // --- Playback (the engine plays) -------------------------------------------
    void btn_PlayClick();
    void btn_StopClick();
    void lw_FilesDblClick();
    // Stops a playback before a command that needs the drive or closes.
    void StopPlayback();

    // --- CD-Text, options, drive and burn ------------------------------------------
    void btn_EditClick();
    void Properties1Click();
    void Options1Click();
    // The burn switches and the write method to the engine.
    void ApplyOptions();
    int FixedSpeedRow() const override { return 0; }
    QString DiscType() override;
    void btn_EraseClick() override;
    TAudioRoad *AudioRoad = nullptr;
    void BurnCompilation1Click();
    void FinishProcess() override;
    void btn_CancelClick() override;

protected:
    QList<QToolButton *> ToolbarButtons() const override;
    int ToolbarGlyph(int button) const override;
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    QDialog *CreateAddDialog() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BuildToolbar();
    void BuildProjectView();
    void BuildMenus();
    void ConnectCommands();
    void TranslateMainForm();
    // Puts the rows into `order` (old indexes in their new places) and
    // keeps their selection; then renumbers them.
    void Reorder(const TrackOrder::Order &order);
    std::vector<bool> Selection() const;
    // Up and Down follow the selection's ends; the menu entries follow them.
    void UpdateMoveButtons();
    bool ClipboardHasFiles() const;
};
