/*
 * Runs the shared compilation-window translation first, then sets the Make button, its tooltip,
 * the Burn menu action, the progress caption and the start message. Because these assignments come
 * after the shared pass, their image-making texts are the ones that stay.
 */
#include "isocompiler/translatemainform.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include "common/lang/language.h"
#include "datacompiler/compilationwindow/translatecompilationform.h"
#include "isocompiler/tfrm_main.h"

void TranslateMainForm(Tfrm_Main &f)
{
    TranslateCompilationForm(f);
    const QString make = GetLangString(QStringLiteral("v3.0"), QStringLiteral("Make"), QStringLiteral("Make"));
    f.btn_Burn->setText(make);
    f.btn_Burn->setToolTip(make + QStringLiteral(" (Ctrl+B)"));
    f.Burn1->setText(make);
    f.lbl_DiscProgress->setText(
        GetLangString(QStringLiteral("Captions"), QStringLiteral("ImageProgress"), QStringLiteral("Image progress:")));
    f.str_BurnStart =
        GetLangString(QStringLiteral("Strings"), QStringLiteral("BuildStart"), QStringLiteral("Build process started"));
}
