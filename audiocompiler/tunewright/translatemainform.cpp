// The audio CD window's texts from the language file.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "common/lang/language.h"

namespace {

void setTexts(const QString &text, std::initializer_list<QAction *> actions)
{
    for (QAction *action : actions)
        action->setText(text);
}

} // namespace

void Tfrm_Main::TranslateMainForm()
{
    lbl_Shutdown->setText(GetLangString("v8.9", "Shutdown", "Shutdown when done"));
    str_Disc = GetLangString("Menus", "Disc", "Disc");
    const QString up = GetLangString("Buttons", "Up", "Move up");
    setTexts(up, {MoveUp2, TrackUp1});
    btn_Up->setToolTip(up + QStringLiteral(" (Ctrl+Up)"));
    const QString down = GetLangString("Buttons", "Down", "Move down");
    setTexts(down, {MoveDown2, TrackDown1});
    btn_Down->setToolTip(down + QStringLiteral(" (Ctrl+Down)"));
    const QString add = GetLangString("v3.0", "AddTracks", "Add tracks");
    setTexts(add + QStringLiteral("..."), {AddTracks1, AddTracks2});
    btn_Add->setToolTip(add + QStringLiteral(" (Ctrl+D)"));
    const QString paste = GetLangString("Menus", "Paste", "Paste");
    setTexts(paste, {Paste2, Paste1});
    btn_Paste->setToolTip(paste + QStringLiteral(" (Ctrl+V)"));
    setTexts(GetLangString("Menus", "SelectAll", "Select all"), {SelectAll2, SelectAll1});
    const QString remove = GetLangString("Buttons", "Remove", "Remove");
    setTexts(remove, {Remove2, Remove1});
    btn_Remove->setToolTip(remove + QStringLiteral(" (Del)"));
    setTexts(GetLangString("v2.1.2", "Properties2", "Properties"), {Properties2, Properties1});
    lbl_Note->setText(GetLangString("v3.0", "ClickTracks", "Click here to add tracks"));
    lw_Files->setHeaderLabels({GetLangString("Captions", "AudioColumn1", "Title"),
                               GetLangString("Captions", "AudioColumn2", "Track"),
                               GetLangString("Captions", "AudioColumn3", "Length"),
                               GetLangString("Captions", "AudioColumn4", "Source")});
    str_Selected = GetLangString("Strings", "Selected", "Selected:");
    str_Track = GetLangString("Strings", "Track", "track");
    str_Tracks = GetLangString("Strings", "Tracks", "Tracks:");
    str_Tracks2 = GetLangString("v8.0", "Tracks2", "tracks");
    str_KBS = GetLangString("Strings", "KBS", "KB/s");
    str_TotalTime = GetLangString("Strings", "TotalTime", "Total time:");
    btn_Cancel->setText(GetLangString("Buttons", "Cancel", "Cancel"));
    btn_Edit->setToolTip(QStringLiteral("CD-Text (F2)"));
    btn_Burn->setToolTip(GetLangString("Menus", "Burn", "Burn (Ctrl+B)"));
    const QString burn = GetLangString("v2.3.0", "Burn", "Burn");
    btn_Burn->setText(burn);
    Burn1->setText(burn);
    const QString options = GetLangString("v2.3.3", "Options", "Options");
    btn_options->setToolTip(options + QStringLiteral(" (F10)"));
    Options1->setText(options);
    const QString info = GetLangString("v2.3.0", "Platelore", "Disc information");
    btn_Info->setToolTip(info + QStringLiteral(" (F5)"));
    Platelore1->setText(info);
    const QString erase = GetLangString("v3.0", "Erase", "Erase disc");
    btn_Erase->setToolTip(erase + QStringLiteral(" (Ctrl+Del)"));
    EraseDisc1->setText(erase);
    ReturntoWelcomeScreen1->setText(GetLangString("Menus", "WelcomeScreen", "Return to Welcome Screen"));
    Exit1->setText(GetLangString("Menus", "Exit", "Exit"));
    TranslateProcessView();
    str_BurnStart = GetLangString("Strings", "BurnStart", "Burn process started");
    Compilation1->setTitle(GetLangString("Menus", "Compilation", "Compilation"));
    Open1->setText(GetLangString("v3.0", "OpenPlayList", "Open playlist..."));
    Save1->setText(GetLangString("v3.0", "SavePlayList", "Save playlist..."));
    New1->setText(GetLangString("Menus", "NewCompilation", "New compilation"));
    Copytracklisttoclipboard1->setText(GetLangString("v6.4", "CopyList", "Copy track list to clipboard"));
    Refresh1->setText(GetLangString("Captions3", "Refresh", "Refresh"));
    EjectDisc1->setText(GetLangString("Menus", "Eject", "Eject disc"));
    Recorder1->setTitle(GetLangString("Menus", "Recorder", "Recorder"));
    Play1->setText(GetLangString("v3.0", "Play", "Play"));
    Stop1->setText(GetLangString("v3.0", "Stop", "Stop"));
    Edit1->setTitle(GetLangString("v3.0", "Edit", "Edit"));
    const QString help = GetLangString("Menus", "Help", "Help");
    Help1->setTitle(help);
    Help2->setText(help);
    About1->setText(GetLangString("Welcome Hints", "About", "About"));
    // Icon-only buttons; these entries keep their own captions.
    for (QToolButton *button : {btn_options, btn_Add, btn_Paste, btn_Remove, btn_Up, btn_Down})
        button->setText(QString());
    Play2->setText(QStringLiteral("Play"));
    Stop2->setText(QStringLiteral("Stop"));
    CDText2->setText(QStringLiteral("CD-Text..."));
    CDText1->setText(QStringLiteral("CD-Text"));
}
