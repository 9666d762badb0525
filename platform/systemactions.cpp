#include "platform/systemactions.h"

#include "platform/uiseam.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

bool ShutdownWindows(int Flags, QString *Reason)
{
    // logind's power-off always ends every session; the flags only matter to
    // the callers' wording.
    Q_UNUSED(Flags);
    return Seam::shutdownSystem(Reason);
}

namespace {

DriveVolumeResolver &resolver()
{
    static DriveVolumeResolver r;
    return r;
}

bool IsDriveLetter(const QString &text)
{
    return !text.isEmpty() && text.size() <= 3 && text.at(0).isLetter()
        && (text.size() == 1 || text.at(1) == QLatin1Char(':'))
        && (text.size() < 3 || text.at(2) == QLatin1Char('\\') || text.at(2) == QLatin1Char('/'));
}

} // namespace

void SetDriveVolumeResolver(DriveVolumeResolver r)
{
    resolver() = std::move(r);
}

bool DismountDrive(const QString &Letter)
{
    if (IsDriveLetter(Letter) && resolver()) {
        const DriveVolume volume = resolver()(Letter.at(0).toUpper());
        if (!volume.mountPoint.isEmpty())
            return Seam::dismountVolume(volume.mountPoint);
        // A real drive whose disc the system has not mounted: nothing to do.
        if (!volume.device.isEmpty())
            return true;
    }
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
