#include "imageburner/imagecontents.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "common/lang/language.h"
#include "engine/component/sdkfiles.h"

namespace ImageContents {

namespace {

constexpr qint64 SectorBytes = 2048;

} // namespace

QString WhyNotADataImage(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return GetLangString("Messages2", "ImageNotAFile", "It is not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return GetLangString("Messages2", "ImageUnreadable", "It cannot be read") + QStringLiteral(" (") +
               file.errorString() + QLatin1Char(')');
    const qint64 size = file.size();
    if (size == 0)
        return GetLangString("Messages2", "ImageEmpty", "It is empty");
    if (size % SectorBytes != 0)
        return GetLangString("Messages2", "ImageNotSectors",
                             "Its size, %1 bytes, is not a whole number of 2048-byte sectors")
            .arg(QLocale().toString(size));
    if (!Sdk::holdsDataFileSystem(path))
        return GetLangString("Messages2", "ImageNoDescriptor", "It holds no volume descriptor of ISO 9660 or UDF");
    return QString();
}

} // namespace ImageContents
