#include "datacompiler/disccompilation/translatedisccompilationform.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "common/lang/language.h"
#include "datacompiler/compilationwindow/translatecompilationform.h"
#include "datacompiler/disccompilation/tdisccompilationwindow.h"

void TranslateDiscCompilationForm(TDiscCompilationWindow &f)
{
    TranslateCompilationForm(f);
    f.str_KBS = GetLangString("Strings", "KBS", "KB/s");
    f.str_BurnStart = GetLangString("Strings", "BurnStart", "Burn process started");
    f.str_Closing = GetLangString("Messages", "ClosingTrack", "Closing track");
    f.str_Verify = GetLangString("Strings2", "VerifyFile", "Verifying file:");
    f.str_Checked = GetLangString("Strings2", "Checked", "files checked");
    f.str_Disc = GetLangString("Menus", "Disc", "Disc");
    f.lbl_Verify->setText(GetLangString("v6.0", "Trothscan", "Verify disc"));
    f.btn_Burn->setToolTip(GetLangString("Menus", "Burn", "Burn (Ctrl+B)"));
    f.btn_Burn->setText(GetLangString("v2.3.0", "Burn", "Burn"));
    f.btn_Erase->setToolTip(GetLangString("v3.0", "Erase", "Erase disc") + QStringLiteral(" (Ctrl+Del)"));
    f.btn_Info->setToolTip(GetLangString("v2.3.0", "Platelore", "Disc information") + QStringLiteral(" (F5)"));
    f.lbl_DiscProgress->setText(GetLangString("Captions", "DiscProgress", "Disc progress:"));
    f.lbl_Buffer->setText(GetLangString("v3.0", "Buffer", "Buffer") + QStringLiteral(":"));
    f.Burn1->setText(GetLangString("v2.3.0", "Burn", "Burn"));
    f.Recorder1->setTitle(GetLangString("Menus", "Recorder", "Recorder"));
    f.Platelore1->setText(GetLangString("v2.3.0", "Platelore", "Disc information"));
    f.EjectDisc1->setText(GetLangString("Menus", "Eject", "Eject disc"));
    f.Refresh1->setText(GetLangString("Captions3", "Refresh", "Refresh"));
    f.EraseDisc1->setText(GetLangString("v3.0", "Erase", "Erase disc"));
}
