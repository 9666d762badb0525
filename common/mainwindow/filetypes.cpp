#include "common/mainwindow/filetypes.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

constexpr int MaxTypeNameLength = 80;

} // namespace

QString FileTypes::suffixOf(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QString FileTypes::typeName(const QString &fileName)
{
    const QString suffix = suffixOf(fileName);
    auto it = m_names.constFind(suffix);
    if (it != m_names.constEnd())
        return *it;
    const QMimeDatabase db;
    // Look the extension up on a neutral name so the answer is the same for
    // every file sharing it.
    const QString probe = suffix.isEmpty() ? QStringLiteral("file") : QStringLiteral("file.") + suffix;
    QString name = db.mimeTypeForFile(probe, QMimeDatabase::MatchExtension).comment();
    name.truncate(MaxTypeNameLength);
    m_names.insert(suffix, name);
    return name;
}

QString FileTypes::folderTypeName()
{
    if (m_folderName.isEmpty()) {
        m_folderName = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
        m_folderName.truncate(MaxTypeNameLength);
    }
    return m_folderName;
}

QIcon FileTypes::fileIcon(const QString &fileName)
{
    const QString suffix = suffixOf(fileName);
    auto it = m_icons.constFind(suffix);
    if (it != m_icons.constEnd())
        return *it;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(
        suffix.isEmpty() ? QStringLiteral("file") : QStringLiteral("file.") + suffix, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    m_icons.insert(suffix, icon);
    return icon;
}

QIcon FileTypes::folderIcon()
{
    if (m_folderIcon.isNull())
        m_folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    return m_folderIcon;
}

QIcon FileTypes::iconOfExistingFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
        const QIcon icon = QFileIconProvider().icon(info);
        if (!icon.isNull())
            return icon;
    }
    return fileIcon(info.fileName());
}
