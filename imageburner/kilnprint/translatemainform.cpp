// The image burner window's texts from the language file.
#include "imageburner/kilnprint/tfrm_main.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "common/lang/language.h"

void Tfrm_Main::TranslateMainForm()
{
    lbl_Verify->setText(GetLangString("v6.0", "Trothscan", "Verify disc"));
    lbl_Shutdown->setText(GetLangString("v8.9", "Shutdown", "Shutdown when done"));
    const QString options = GetLangString("v2.3.3", "Options", "Options");
    btn_options->setToolTip(options + QStringLiteral(" (F10)"));
    Options1->setText(options);
    str_Disc = GetLangString("Menus", "Disc", "Disc");
    str_Checked = GetLangString("Strings2", "Checked", "files checked");
    str_Verify = GetLangString("Strings2", "VerifyFile", "Verifying file:");
    btn_Burn->setToolTip(GetLangString("Menus", "Burn", "Burn (Ctrl+B)"));
    const QString burn = GetLangString("v2.3.0", "Burn", "Burn");
    btn_Burn->setText(burn);
    Burn1->setText(burn);
    btn_Cancel->setText(GetLangString("Buttons", "Cancel", "Cancel"));
    str_MB = GetLangString("Strings2", "MB", "MB");
    btn_Browse->setText(GetLangString("Buttons", "Browse", "Browse"));
    lbl_Path->setText(GetLangString("v3.1.2", "ImagePath", "Disc image path:"));
    const QString info = GetLangString("v2.3.0", "Platelore", "Disc information");
    btn_Info->setToolTip(info + QStringLiteral(" (F5)"));
    Platelore1->setText(info);
    ReturntoWelcomeScreen1->setText(GetLangString("Menus", "WelcomeScreen", "Return to welcome screen"));
    Exit1->setText(GetLangString("Menus", "Exit", "Exit"));
    const QString erase = GetLangString("v3.0", "Erase", "Erase disc");
    btn_Erase->setToolTip(erase + QStringLiteral(" (Ctrl+Del)"));
    EraseDisc1->setText(erase);
    TranslateProcessView();
    str_BurnStart = GetLangString("Strings", "BurnStart", "Burn process started");
    str_KBS = GetLangString("Strings", "KBS", "KB/s");
    str_TotalTime = GetLangString("Strings", "TotalTime", "Total time:");
    Compilation1->setTitle(GetLangString("v3.0", "File", "File"));
    Refresh1->setText(GetLangString("Captions3", "Refresh", "Refresh"));
    EjectDisc1->setText(GetLangString("Menus", "Eject", "Eject disc"));
    Recorder1->setTitle(GetLangString("Menus", "Recorder", "Recorder"));
    const QString help = GetLangString("Menus", "Help", "Help");
    Help1->setTitle(help);
    Help2->setText(help);
    About1->setText(GetLangString("Welcome Hints", "About", "About"));
}
