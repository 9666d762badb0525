// The data disc window's Options command.
#include "datacompiler/ledgerine/tfrm_main.h"

#include "common/options/tfrm_options.h"
#include "common/engineoptions/engineoptions.h"
#include "platform/uiseam.h"

void Tfrm_Main::Options1Click()
{
    {
        Tfrm_Options dialog(*this);
        Seam::execDialog(&dialog);
    }
    // Cancel too: the engine gets the fields as they now are.
    if (sdk_Burner)
        EngineOptions::ApplyOptions(*this, *sdk_Burner, EngineOptions::DataDisc, this);
}
