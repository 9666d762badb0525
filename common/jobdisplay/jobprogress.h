#pragma once
// The job display of the main windows: the process panel's log, bars,
// action line, written line, remaining time and speed, the window caption
// and the taskbar progress, driven by the job variables of TMainWindowBase
// (sng_Percent, dbl_BytesWritten, ...), which the program's progress event
// fills. The main window's methods of the same names call these.
// User-interface thread only.
#include <QString>

class TMainWindowBase;

namespace JobDisplay {

// The progress timer: bars, action line, caption, taskbar, written line.
void UpdateProgress(TMainWindowBase &f);
// The one-second timer: speed text and remaining time once 10,000,000
// bytes are written.
void tmr_MainTimer(TMainWindowBase &f);
// The one-shot final caption "100% " + the saved caption.
void tmr_100Timer(TMainWindowBase &f);
// End state of the display after a cancel.
void CompleteProgress(TMainWindowBase &f);
// The engine closes the track or session.
void sdk_BurnerFinalize(TMainWindowBase &f);
// The engine finished an erase: keep its error text, close the erase dialog.
void sdk_BurnerEraseDone(TMainWindowBase &f, const QString &Error);
// Cancel of the process panel: stop a read-back check, or abort a burn
// after asking.
void btn_CancelClick(TMainWindowBase &f);
// Main menus and tool bar on or off.
void EnableMenus(TMainWindowBase &f, bool Value);
// Click on the size gauge: choose its colour.
void prg_DataClick(TMainWindowBase &f);

// "[" + the current time in the locale's long format + "] ".
QString TimeStamp();

} // namespace JobDisplay
