/*
 * Resolves type names and icons by extension through FileKinds, querying a neutral name such as
 * "file.pdf" and caching each answer per lower-case extension. The folder name and icon are
 * fetched once and kept. iconOfExistingFile alone asks the provider about the real path, and it
 * falls back to the extension cache when that gives a null icon.
 */
#include "common/mainwindow/filetypes.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include "platform/filekinds.h"

namespace {

constexpr int MaxTypeNameLength = 80;

} // namespace

QString FileTypes::probeName(const QString &suffix)
{
    return suffix.isEmpty() ? QStringLiteral("file") : QStringLiteral("file.") + suffix;
}

QString FileTypes::suffixOf(const QString &fileName)
{
    // Only the text after the last dot counts, lower-cased, so "Archive.TAR.GZ" gives "gz"; a name
    // without a dot gives an empty suffix, which probes the bare name "file".
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QString FileTypes::typeName(const QString &fileName)
{
    const QString suffix = suffixOf(fileName);
    auto it = m_names.constFind(suffix);
    if (it != m_names.constEnd())
        return *it;
    // Look the extension up on a neutral name so the answer is the same for
    // every file sharing it.
    QString name = FileKinds::typeForName(probeName(suffix));
    // Truncated before caching, so every later hit returns the same clipped text.
    name.truncate(MaxTypeNameLength);
    m_names.insert(suffix, name);
    return name;
}

QString FileTypes::folderTypeName()
{
    // An empty description from the MIME database leaves this empty, so the query is repeated on
    // the next call.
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
    const QIcon icon = FileKinds::iconForName(probeName(suffix));
    m_icons.insert(suffix, icon);
    return icon;
}

QIcon FileTypes::folderIcon()
{
    // A null icon from the provider is likewise not kept, and the next call asks again.
    if (m_folderIcon.isNull())
        m_folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    return m_folderIcon;
}

QIcon FileTypes::iconOfExistingFile(const QString &path)
{
    const QIcon icon = FileKinds::sharedProvider()->icon(QFileInfo(path));
    // The fallback uses only the file name, so it shares the per-extension cache with fileIcon.
    return icon.isNull() ? fileIcon(QFileInfo(path).fileName()) : icon;
}
