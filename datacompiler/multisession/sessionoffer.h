#pragma once
// The offer a new data compilation makes when the disc in the drive holds
// data it can continue: an appendable disc with an open last session asks
// (one session) or shows the session choice (several); an overwritable disc
// holding an ISO 9660, Joliet or UDF file system asks. A chosen session is
// imported into the window's (empty) compilation; a refused one is reported
// and leaves no continuation. Call with the disc read and a disc present.
// User-interface thread.
#include "datacompiler/multisession/sessionstate.h"

class TCompilationWindow;

namespace SessionOffer {

// Runs the offer and fills `state` (its flags are expected cleared).
void OfferContinuation(TCompilationWindow &window, SessionState &state);

// Imports session `session` of the disc into the window's compilation with
// the import dialog: on success Multisession is set and the file-system box
// is locked. Returns whether the session was imported; on failure the
// engine continues no session.
bool ImportSession(TCompilationWindow &window, SessionState &state, int session);

// Selects session `session` in the engine again before a burn (the import
// dialog in import-only mode). Returns whether the engine accepted it.
bool ReimportSession(TCompilationWindow &window, int session);

// The disc-size row for the medium `code` of `size` bytes; -1 leaves the
// box as it is.
int DiscSizeRow(int code, qint64 size);

} // namespace SessionOffer
