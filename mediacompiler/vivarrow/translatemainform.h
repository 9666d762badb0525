#pragma once
// The media disc window's texts from the language file: those of every
// burning compilation window, with this program's default for the welcome
// screen command. Run once when the window is first shown.
// User-interface thread.
class Tfrm_Main;

void TranslateMainForm(Tfrm_Main &form);
