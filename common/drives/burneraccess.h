#pragma once
// The engine component of the program's main window, as the shared dialogs
// reach it. Null while no main window exists.
#include "common/mainwindow/mainwindowbase.h"
#include "engine/component/tfoxburnersdk.h"

inline TFoxBurnerSDK *MainBurner()
{
    return frm_Main ? frm_Main->sdk_Burner : nullptr;
}
