#include "isocompiler/imagespace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The folder the image goes into; the file itself may not exist yet.
QString FolderOf(const QString &path)
{
    return QFileInfo(path.trimmed()).absolutePath();
}

} // namespace

namespace ImageSpace {

qint64 DriveFreeSpace(const QString &path)
{
    if (path.trimmed().isEmpty())
        return -1;
    const QString folder = FolderOf(path);
    if (!QFileInfo(folder).isDir())
        return -1;
    const QStorageInfo volume(folder);
    if (!volume.isValid() || !volume.isReady())
        return -1;
    return volume.bytesAvailable();
}

qint64 GetFileSize64(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

QString VolumeOf(const QString &path)
{
    const QStorageInfo volume(FolderOf(path));
    return volume.isValid() ? volume.rootPath() : QDir::toNativeSeparators(FolderOf(path));
}

} // namespace ImageSpace
