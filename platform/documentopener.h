#pragma once
// Opening a document or address with the desktop's opener program. The
// opener is started and not waited for: it may run the document's program
// in the foreground for as long as the document is open, and is left
// running when ours ends. What the desktop's own service call hides is
// reported: an opener that cannot be started (not installed) or that ends
// with a failure status (no program for the type, or one that needs a
// terminal the desktop does not give). User-interface thread.
#include <QString>

#include <functional>

class QObject;
class QProcess;

namespace DocumentOpener {

// The desktop's opener, looked up on PATH.
QString desktopOpener();

// Starts `opener` with `target` as its one parameter. On failure,
// `onFailure` runs later on this thread with the reason, and only while
// `context` (when given) still lives. Returns the opener's process, which
// deletes itself once the opener has ended (for a test to wait on), or
// nullptr when it could not be started.
QProcess *start(const QString &opener, const QString &target, QObject *context,
                std::function<void(const QString &reason)> onFailure);

} // namespace DocumentOpener
