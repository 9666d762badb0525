#pragma once
// The verification walk after a burn: every file below a folder of the
// written disc, depth first in the order the listing gives, each read back
// by the main window's CheckFile. The walk ends early once the window's
// Job.bool_StopVerify is set (the Cancel button). The caller shows its own
// texts per file through the two callbacks (`beforeFile` gets the file's
// name and its whole path). User-interface thread.
#include <QString>

#include <functional>

class DiscReadBack;
class TMainWindowBase;

namespace ReadBackWalk {

// "E:" + "a" -> "E:\a"; a mounted folder takes the slash.
QString Join(const QString &dirName, const QString &name);

// Returns the number of files read back (readable or not).
int Walk(TMainWindowBase &window, const DiscReadBack &source, const QString &dirName,
         const std::function<void(const QString &name, const QString &path)> &beforeFile,
         const std::function<void(int checked)> &afterFile);

} // namespace ReadBackWalk
