#include "platform/filekinds.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace FileKinds {

namespace {

QMimeType typeOfName(const QString &fileName)
{
    // By name only: any other match mode reads the file.
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
}

// What a path is, from its status (links followed), or nothing when it is
// a folder, a regular file or gone.
QString specialKind(const QFileInfo &info)
{
    struct stat status{};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) != 0)
        return {};
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("inode/fifo");
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("inode/chardevice");
    if (S_ISBLK(status.st_mode))
        return QStringLiteral("inode/blockdevice");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("inode/socket");
    return {};
}

QIcon themeIcon(const QMimeType &type)
{
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

QString describe(const QMimeType &type)
{
    return type.comment().isEmpty() ? type.name() : type.comment();
}

} // namespace

QIcon iconForName(const QString &fileName)
{
    const QIcon icon = themeIcon(typeOfName(fileName));
    return icon.isNull() ? sharedProvider()->icon(QAbstractFileIconProvider::File) : icon;
}

QString typeForName(const QString &fileName)
{
    return describe(typeOfName(fileName));
}

QIcon NameIconProvider::icon(const QFileInfo &info) const
{
    if (info.isRoot())
        return QFileIconProvider::icon(info);
    // The theme is asked each time (the widget provider keeps the first
    // folder icon it made, whatever theme is set later).
    if (info.isDir())
        return kindIcon(QStringLiteral("inode/directory"), QAbstractFileIconProvider::Folder);
    if (info.isFile())
        return iconForName(info.fileName());
    const QString kind = specialKind(info);
    if (kind.isEmpty())
        return iconForName(info.fileName());
    return kindIcon(kind, QAbstractFileIconProvider::File);
}

QIcon NameIconProvider::kindIcon(const QString &mimeName, IconType fallback) const
{
    const QIcon icon = themeIcon(QMimeDatabase().mimeTypeForName(mimeName));
    return icon.isNull() ? QFileIconProvider::icon(fallback) : icon;
}

QString NameIconProvider::type(const QFileInfo &info) const
{
    if (info.isDir())
        return QFileIconProvider::type(info);
    if (info.isFile())
        return typeForName(info.fileName());
    const QString kind = specialKind(info);
    if (kind.isEmpty())
        return QFileIconProvider::type(info);
    return describe(QMimeDatabase().mimeTypeForName(kind));
}

NameIconProvider *sharedProvider()
{
    static NameIconProvider *const provider = new NameIconProvider;
    return provider;
}

} // namespace FileKinds
