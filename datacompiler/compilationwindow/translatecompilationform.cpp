/*
 * Sets a compilation window's texts from the language file through GetLangString(section, key,
 * fallback), falling back to the English text given. The str_ fields are kept for later use: the
 * folder view builds its selection summary from str_Selected, str_Files, str_Folders, str_KB and
 * str_MB. The widgets and menu actions get their captions here. Tooltips and column captions are
 * set once per run of this function.
 */
#include "datacompiler/compilationwindow/translatecompilationform.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "common/lang/language.h"
#include "datacompiler/compilationwindow/tcompilationwindow.h"

void TranslateCompilationForm(TCompilationWindow &f)
{
    // These strings must be set before the first selection summary or progress text is built,
    // since that code reads them rather than the language file.
    f.str_Files = GetLangString("Strings", "Files", "Files:");
    f.str_Folders = GetLangString("Strings", "Folders", "Folders:");
    f.str_Selected = GetLangString("Strings", "Selected", "Selected:");
    f.str_Bytes = GetLangString("Strings2", "Bytes", "bytes");
    f.str_KB = GetLangString("Strings2", "KB", "KB");
    f.str_MB = GetLangString("Strings2", "MB", "MB");
    f.str_GB = GetLangString("Strings2", "GB", "GB");
    f.str_Written = GetLangString("Strings", "Written", "MB written");
    f.str_OF = GetLangString("Strings", "Of", "of");
    f.str_TotalTime = GetLangString("Strings", "TotalTime", "Total time:");
    f.str_Cancelling = GetLangString("Strings", "Cancelling", "Cancelling");

    f.lbl_Shutdown->setText(GetLangString("v8.9", "Shutdown", "Shutdown when done"));
    // The shortcut suffix sits outside the translated text, so the key name reads the same in
    // every language.
    f.btn_options->setToolTip(GetLangString("v2.3.3", "Options", "Options") + QStringLiteral(" (F10)"));
    f.btn_Cancel->setText(GetLangString("Buttons", "Cancel", "Cancel"));
    f.lbl_Note->setText(GetLangString("v3.0", "ClickFiles", "Click here to add files"));
    f.btn_Paste->setToolTip(GetLangString("Menus", "Paste", "Paste") + QStringLiteral(" (Ctrl+V)"));
    f.lbl_TimeElapsed->setText(GetLangString("Strings", "Elapsed", "Time elapsed:"));
    f.lbl_TimeRemaining->setText(GetLangString("v3.0", "Remaining", "Time remaining:"));
    f.btn_Advance->setText(GetLangString("v2.2", "Advance", "Advance"));
    f.btn_NewFolder->setToolTip(GetLangString("v3.0", "MakeFolder", "Make folder") + QStringLiteral(" (Ins)"));
    f.btn_Remove->setToolTip(GetLangString("Buttons", "Remove", "Remove") + QStringLiteral(" (Del)"));
    f.btn_Properties->setToolTip(GetLangString("v2.1.2", "Properties2", "Properties") + QStringLiteral(" (F4)"));
    f.btn_Add->setToolTip(GetLangString("v3.0", "AddFiles", "Add files") + QStringLiteral(" (Ctrl+D)"));
    // Four captions for columns 0 to 3. This is the order that sorting and the saved column widths
    // use: Name, Size, Type, Modified.
    f.lw_Files->setHeaderLabels({GetLangString("Captions2", "DataColumn1", "Name"), GetLangString("Captions2", "DataColumn2", "Size"),
                                 GetLangString("Captions2", "DataColumn3", "Type"), GetLangString("Captions2", "DataColumn4", "Modified")});

    // Menu entries come in numbered pairs under the same key, so both copies always read alike.
    // AddFiles1 differs from AddFiles2 only by its trailing "...".
    f.Compilation1->setTitle(GetLangString("Menus", "Compilation", "Compilation"));
    f.New1->setText(GetLangString("Menus", "NewCompilation", "New compilation"));
    f.Open1->setText(GetLangString("v2.2", "Load", "Load file list..."));
    f.Save1->setText(GetLangString("v2.2", "Save", "Save file list..."));
    f.Options1->setText(GetLangString("v2.3.3", "Options", "Options"));
    f.ReturntoWelcomeScreen1->setText(GetLangString("Menus", "WelcomeScreen", "Return to Welcome Screen"));
    f.Exit1->setText(GetLangString("Menus", "Exit", "Exit"));
    f.Edit1->setTitle(GetLangString("v3.0", "Edit", "Edit"));
    f.AddFiles2->setText(GetLangString("v3.0", "AddFiles", "Add files"));
    f.AddFiles1->setText(GetLangString("v3.0", "AddFiles", "Add files") + QStringLiteral("..."));
    f.Paste1->setText(GetLangString("Menus", "Paste", "Paste"));
    f.Paste2->setText(GetLangString("Menus", "Paste", "Paste"));
    f.SelectAll1->setText(GetLangString("Menus", "SelectAll", "Select all"));
    f.SelectAll2->setText(GetLangString("Menus", "SelectAll", "Select all"));
    f.NewFolder1->setText(GetLangString("Captions", "NewFolder", "New folder"));
    f.NewFolder2->setText(GetLangString("Captions", "NewFolder", "New folder"));
    f.Rename1->setText(GetLangString("Captions", "Rename", "Rename"));
    f.Rename2->setText(GetLangString("Captions", "Rename", "Rename"));
    f.Properties1->setText(GetLangString("v2.1.2", "Properties2", "Properties"));
    f.Properties2->setText(GetLangString("v2.1.2", "Properties2", "Properties"));
    f.Remove1->setText(GetLangString("Buttons", "Remove", "Remove"));
    f.Remove2->setText(GetLangString("Buttons", "Remove", "Remove"));
    f.Help1->setTitle(GetLangString("Menus", "Help", "Help"));
    f.Help2->setText(GetLangString("Menus", "Help", "Help"));
    f.About1->setText(GetLangString("Welcome Hints", "About", "About"));
}
