#include "imageburner/imagecontents.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "common/lang/language.h"

namespace ImageContents {

namespace {

constexpr qint64 SectorBytes = 2048;
// The volume recognition area starts at sector 16 in both file systems.
constexpr qint64 FirstDescriptor = 16;
// ISO 9660 ends its descriptor set within a few sectors, UDF's extended
// area follows it; past this many sectors a real image has shown one.
constexpr qint64 DescriptorsLooked = 32;

bool NamesAFileSystem(const QByteArray &sector)
{
    // Standard identifiers at offset 1: ISO 9660's "CD001", UDF's "NSR02"
    // (UDF 1.x) and "NSR03" (UDF 2.x).
    const QByteArray id = sector.mid(1, 5);
    return id == "CD001" || id == "NSR02" || id == "NSR03";
}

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
    const QString noDescriptor =
        GetLangString("Messages2", "ImageNoDescriptor", "It holds no volume descriptor of ISO 9660 or UDF");
    for (qint64 sector = FirstDescriptor; sector < FirstDescriptor + DescriptorsLooked; ++sector) {
        if ((sector + 1) * SectorBytes > size || !file.seek(sector * SectorBytes))
            break;
        const QByteArray data = file.read(SectorBytes);
        if (data.size() != SectorBytes)
            break;
        if (NamesAFileSystem(data))
            return QString();
    }
    return noDescriptor;
}

} // namespace ImageContents
