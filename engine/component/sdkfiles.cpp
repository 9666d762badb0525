#include "engine/component/sdkfiles.h"

#include <QFile>

#include <string_view>

#include "engine/base/atomicfile.h"
#include "engine/base/listedpaths.h"
#include "engine/base/textencoding.h"
#include "engine/reader/recordedextent.h"

namespace Sdk {

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    std::string reason;
    if (corvanth::engine::writeFileAtomically(QFile::encodeName(path).toStdString(),
                                              std::string_view(bytes.constData(), std::size_t(bytes.size())), &reason))
        return true;
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}

void removeEndedWritersFiles(const QString &path)
{
    corvanth::engine::removeEndedWritersFiles(QFile::encodeName(path).toStdString());
}

DataImageScan scanDataImage(const QString &path)
{
    const corvanth::engine::DataImageExtent extent =
        corvanth::engine::dataImageExtent(QFile::encodeName(path).toStdString());
    DataImageScan result;
    result.fileSystem = extent.fileSystem;
    result.sectors = extent.sectors;
    result.recordedSectors = extent.recordedSectors;
    return result;
}

QString decodeListText(const QByteArray &bytes, bool undeclaredIsUtf8)
{
    return QString::fromStdString(corvanth::engine::textAsUtf8(
        std::string_view(bytes.constData(), std::size_t(bytes.size())), undeclaredIsUtf8));
}

QString listedFile(const QString &folder, const QString &entry)
{
    return QFile::decodeName(
        corvanth::engine::listedFile(QFile::encodeName(folder).toStdString(), QFile::encodeName(entry).toStdString()).c_str());
}

} // namespace Sdk
