#include "engine/component/sdkfiles.h"

#include <QFile>

#include <string_view>

#include "engine/base/atomicfile.h"
#include "engine/base/listedpaths.h"
#include "engine/base/textencoding.h"
#include "engine/fs/common/isovolumereader.h"
#include "engine/reader/recordedextent.h"
#include "engine/stream/fileblocksource.h"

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
    DataImageScan result;
    auto source = corvanth::engine::FileBlockSource::open(QFile::encodeName(path).toStdString());
    if (!source)
        return result;
    const auto scan = corvanth::engine::iso::scanDescriptors(**source, 0);
    result.fileSystem = scan.primary || scan.udfRecognition;
    result.sectors = (*source)->blockCount();
    if (result.fileSystem)
        result.recordedSectors = corvanth::engine::recordedVolumeEnd(**source, 0);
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
