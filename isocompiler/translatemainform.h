#pragma once
// The ISO maker window's texts from the language file: the shared texts of
// the compilation windows and this program's Make command, image progress
// caption and build message. Run once when the window is first shown.
// User-interface thread.
class Tfrm_Main;

void TranslateMainForm(Tfrm_Main &form);
