/*
 * Walks a folder of the written disc depth first on the calling thread, handing each file to the
 * window's CheckFile. Walk starts the recursive walkFolder with a zero count that every level
 * raises through a reference, and Join builds each child's path. Events are pumped before every
 * entry, so a Cancel that sets Job.bool_StopVerify ends the walk at the next entry, at any depth.
 */
#include "common/jobroad/readbackwalk.h"

#include <QApplication>

#include "common/jobroad/discreadback.h"
#include "common/mainwindow/mainwindowbase.h"

namespace ReadBackWalk {

namespace {

void walkFolder(TMainWindowBase &window, const DiscReadBack &source, const QString &dirName,
                const std::function<void(const QString &, const QString &)> &beforeFile, const std::function<void(int)> &afterFile,
                int &checked)
{
    const QList<DiscReadBack::Entry> entries = source.entries(dirName);
    for (const DiscReadBack::Entry &entry : entries) {
        // Checked before each entry, so once set, every enclosing level also returns at its next
        // entry.
        if (window.Job.bool_StopVerify)
            return;
        // Lets the window serve a Cancel click, which sets the flag checked above.
        QApplication::processEvents();
        if (entry.isDir) {
            // Skipped when listed, so the walk never re-enters the folder itself or climbs to its
            // parent.
            if (entry.name != QStringLiteral(".") && entry.name != QStringLiteral(".."))
                walkFolder(window, source, Join(dirName, entry.name), beforeFile, afterFile, checked);
            continue;
        }
        const QString path = Join(dirName, entry.name);
        if (beforeFile)
            beforeFile(entry.name, path);
        window.CheckFile(path, source);
        // Counted whether or not CheckFile could read the file.
        ++checked;
        if (afterFile)
            afterFile(checked);
    }
}

} // namespace

QString Join(const QString &dirName, const QString &name)
{
    // A root with a trailing separator gets no second one: "E:\" + "a" gives "E:\a".
    if (dirName.endsWith(QLatin1Char('\\')) || dirName.endsWith(QLatin1Char('/')))
        return dirName + name;
    // Drive letters take the backslash; mounted folders the slash.
    const bool drive = dirName.size() >= 2 && dirName.at(1) == QLatin1Char(':');
    return dirName + (drive ? QLatin1Char('\\') : QLatin1Char('/')) + name;
}

int Walk(TMainWindowBase &window, const DiscReadBack &source, const QString &dirName,
         const std::function<void(const QString &name, const QString &path)> &beforeFile,
         const std::function<void(int checked)> &afterFile)
{
    int checked = 0;
    walkFolder(window, source, dirName, beforeFile, afterFile, checked);
    return checked;
}

} // namespace ReadBackWalk
