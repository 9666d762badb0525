#pragma once
// The engine component of the program's main window, as the shared dialogs
// reach it. Null while no main window or no component exists.
#include "common/mainwindow/mainwindowbase.h"
#include "engine/component/tfoxburnersdk.h"

inline TFoxBurnerSDK *MainBurner()
{
    return frm_Main ? frm_Main->findChild<TFoxBurnerSDK *>(QStringLiteral("sdk_Burner")) : nullptr;
}

inline TFoxBurnerSDK *BurnerOf(const TMainWindowBase &window)
{
    return window.findChild<TFoxBurnerSDK *>(QStringLiteral("sdk_Burner"));
}
