/*
 * Sets every caption, tooltip, menu text, column header and stored message string of the Tfrm_Main
 * window from language lookups. A small helper turns three Latin-1 literals (section, key, English
 * wording) into one GetLangString call. TranslateMainForm writes each result into a field or
 * widget of the form. The str_ members are only stored, while widget texts take effect at once.
 * Widget pointers are used without checks, so the form's widgets must exist before the call.
 */
#include "datacompiler/ledgerine/translatemainform.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "common/lang/language.h"
#include "datacompiler/ledgerine/tfrm_main.h"

namespace {

// The literals go through fromLatin1, so every section, key and English text here must stay within
// Latin-1; any other byte would be read as a different character.
QString text(const char *section, const char *key, const char *english)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(english));
}

} // namespace

// Each statement is independent of the others, so their order does not matter. Every widget
// pointer is dereferenced unchecked.
void TranslateMainForm(Tfrm_Main &f)
{
    // These strings are kept on the form, not shown here; other routines build their labels and
    // log lines from them.
    f.str_Files = text("Strings", "Files", "Files:");
    f.str_Folders = text("Strings", "Folders", "Folders:");
    f.str_Selected = text("Strings", "Selected", "Selected:");
    f.str_Bytes = text("Strings2", "Bytes", "bytes");
    f.str_KB = text("Strings2", "KB", "KB");
    f.str_MB = text("Strings2", "MB", "MB");
    f.str_GB = text("Strings2", "GB", "GB");
    f.str_Written = text("Strings", "Written", "MB written");
    f.str_OF = text("Strings", "Of", "of");
    f.str_KBS = text("Strings", "KBS", "KB/s");
    f.str_TotalTime = text("Strings", "TotalTime", "Total time:");
    f.str_Cancelling = text("Strings", "Cancelling", "Cancelling");
    f.str_BurnStart = text("Strings", "BurnStart", "Burn process started");
    f.str_Closing = text("Messages", "ClosingTrack", "Closing track");
    f.str_Verify = text("Strings2", "VerifyFile", "Verifying file:");
    f.str_Checked = text("Strings2", "Checked", "files checked");
    f.str_Disc = text("Menus", "Disc", "Disc");

    f.lbl_Verify->setText(text("v6.0", "Trothscan", "Verify disc"));
    f.lbl_Shutdown->setText(text("v8.9", "Shutdown", "Shutdown when done"));
    // The shortcut is appended after the lookup, so a translation cannot change it: a lookup
    // returning "Optionen" gives the tooltip "Optionen (F10)".
    f.btn_options->setToolTip(text("v2.3.3", "Options", "Options") + QStringLiteral(" (F10)"));
    // Unlike the other tooltips, the shortcut is part of the looked-up English text, so the
    // language file decides how it appears.
    f.btn_Burn->setToolTip(text("Menus", "Burn", "Burn (Ctrl+B)"));
    f.btn_Burn->setText(text("v2.3.0", "Burn", "Burn"));
    f.btn_Cancel->setText(text("Buttons", "Cancel", "Cancel"));
    f.lbl_Note->setText(text("v3.0", "ClickFiles", "Click here to add files"));
    f.btn_Paste->setToolTip(text("Menus", "Paste", "Paste") + QStringLiteral(" (Ctrl+V)"));
    f.btn_Erase->setToolTip(text("v3.0", "Erase", "Erase disc") + QStringLiteral(" (Ctrl+Del)"));
    f.btn_Info->setToolTip(text("v2.3.0", "Platelore", "Disc information") + QStringLiteral(" (F5)"));
    f.lbl_DiscProgress->setText(text("Captions", "DiscProgress", "Disc progress:"));
    f.lbl_TimeElapsed->setText(text("Strings", "Elapsed", "Time elapsed:"));
    f.lbl_TimeRemaining->setText(text("v3.0", "Remaining", "Time remaining:"));
    // The colon is added outside the lookup, so the translated word is stored without it.
    f.lbl_Buffer->setText(text("v3.0", "Buffer", "Buffer") + QStringLiteral(":"));
    f.btn_Advance->setText(text("v2.2", "Advance", "Advance"));
    f.btn_NewFolder->setToolTip(text("v3.0", "MakeFolder", "Make folder") + QStringLiteral(" (Ins)"));
    f.btn_Remove->setToolTip(text("Buttons", "Remove", "Remove") + QStringLiteral(" (Del)"));
    f.btn_Properties->setToolTip(text("v2.1.2", "Properties2", "Properties") + QStringLiteral(" (F4)"));
    f.btn_Add->setToolTip(text("v3.0", "AddFiles", "Add files") + QStringLiteral(" (Ctrl+D)"));
    // The four captions are given in column order (name, size, type, modified). The length of the
    // list sets how many columns get a header.
    f.lw_Files->setHeaderLabels({text("Captions2", "DataColumn1", "Name"), text("Captions2", "DataColumn2", "Size"),
                                 text("Captions2", "DataColumn3", "Type"), text("Captions2", "DataColumn4", "Modified")});

    // Menus take their caption through setTitle and entries through setText. Burn1 reads the same
    // section and key as btn_Burn's text, so both always show the same translation.
    f.Compilation1->setTitle(text("Menus", "Compilation", "Compilation"));
    f.Burn1->setText(text("v2.3.0", "Burn", "Burn"));
    f.New1->setText(text("Menus", "NewCompilation", "New compilation"));
    f.Open1->setText(text("v2.2", "Load", "Load file list..."));
    f.Save1->setText(text("v2.2", "Save", "Save file list..."));
    f.Options1->setText(text("v2.3.3", "Options", "Options"));
    f.ReturntoWelcomeScreen1->setText(text("Menus", "WelcomeScreen", "Return to Welcome Screen"));
    f.Exit1->setText(text("Menus", "Exit", "Exit"));
    f.Edit1->setTitle(text("v3.0", "Edit", "Edit"));
    f.AddFiles2->setText(text("v3.0", "AddFiles", "Add files"));
    // AddFiles1 and AddFiles2 share one key, and only this entry gets "..." appended. The paired
    // Paste, SelectAll, NewFolder, Rename, Properties and Remove entries each get identical text.
    f.AddFiles1->setText(text("v3.0", "AddFiles", "Add files") + QStringLiteral("..."));
    f.Paste1->setText(text("Menus", "Paste", "Paste"));
    f.Paste2->setText(text("Menus", "Paste", "Paste"));
    f.SelectAll1->setText(text("Menus", "SelectAll", "Select all"));
    f.SelectAll2->setText(text("Menus", "SelectAll", "Select all"));
    f.NewFolder1->setText(text("Captions", "NewFolder", "New folder"));
    f.NewFolder2->setText(text("Captions", "NewFolder", "New folder"));
    f.Rename1->setText(text("Captions", "Rename", "Rename"));
    f.Rename2->setText(text("Captions", "Rename", "Rename"));
    f.Properties1->setText(text("v2.1.2", "Properties2", "Properties"));
    f.Properties2->setText(text("v2.1.2", "Properties2", "Properties"));
    f.Remove1->setText(text("Buttons", "Remove", "Remove"));
    f.Remove2->setText(text("Buttons", "Remove", "Remove"));
    f.Recorder1->setTitle(text("Menus", "Recorder", "Recorder"));
    f.Platelore1->setText(text("v2.3.0", "Platelore", "Disc information"));
    f.EjectDisc1->setText(text("Menus", "Eject", "Eject disc"));
    f.Refresh1->setText(text("Captions3", "Refresh", "Refresh"));
    f.EraseDisc1->setText(text("v3.0", "Erase", "Erase disc"));
    f.Help1->setTitle(text("Menus", "Help", "Help"));
    f.Help2->setText(text("Menus", "Help", "Help"));
    f.About1->setText(text("Welcome Hints", "About", "About"));
}
