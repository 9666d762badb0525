#pragma once
// The texts every compilation window shares, from the language file:
// the compilation's strings, the process view's labels, the editing buttons'
// hints with their shortcut, the menus and the list's column captions. Each
// program's TranslateMainForm runs it and adds its own (the Burn or Make
// button, the progress caption, drive commands). User-interface thread.
class TCompilationWindow;

void TranslateCompilationForm(TCompilationWindow &form);
