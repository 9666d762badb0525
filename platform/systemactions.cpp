#include "platform/systemactions.h"

#include "platform/uiseam.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

bool ShutdownWindows(int Flags)
{
    // logind's power-off always ends every session; the flags only matter to
    // the callers' wording.
    Q_UNUSED(Flags);
    return Seam::shutdownSystem();
}

bool DismountDrive(const QString &Letter)
{
    return Seam::dismountVolume(Letter);
}

QStringList ClipboardFileNames()
{
    QStringList names;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasUrls())
        return names;
    // Names are taken whole; a file list is no place to cut a path short.
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    }
    return names;
}
