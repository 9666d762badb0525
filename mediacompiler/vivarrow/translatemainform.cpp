#include "mediacompiler/vivarrow/translatemainform.h"

#include <QAction>

#include "common/lang/language.h"
#include "datacompiler/disccompilation/translatedisccompilationform.h"
#include "mediacompiler/vivarrow/tfrm_main.h"

void TranslateMainForm(Tfrm_Main &f)
{
    TranslateDiscCompilationForm(f);
    f.ReturntoWelcomeScreen1->setText(GetLangString("Menus", "WelcomeScreen", "Return to welcome screen"));
}
