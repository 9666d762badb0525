#pragma once
// The texts of a burning compilation window: the compilation's shared texts
// and those of the burn, the read-back check, the drive buttons and the
// Recorder menu. Run once when the window is first shown. User-interface
// thread.
class TDiscCompilationWindow;

void TranslateDiscCompilationForm(TDiscCompilationWindow &form);
