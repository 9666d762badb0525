#pragma once
// The data disc window's texts from the language file: captions, button
// hints with their shortcut, menus, the list's column captions and the
// message strings other routines build labels and log lines from. Run once
// when the window is first shown. User-interface thread.
class Tfrm_Main;

void TranslateMainForm(Tfrm_Main &form);
