/*
 * Checks a file meant to be burned as a data image, cheapest test first: that it is a regular
 * file, that it opens, that its size is whole sectors, and last a scan of its volume descriptors
 * by Sdk::scanDataImage. The first test that fails ends the check and gives a translated sentence.
 */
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
    // A 43-byte file fails here (43 % 2048 = 43), before any scan is made.
    if (size % SectorBytes != 0)
        return GetLangString("Messages2", "ImageNotSectors",
                             "Its size, %1 bytes, is not a whole number of 2048-byte sectors")
            .arg(QLocale().toString(size));
    // The scan runs only on a non-empty, whole-sector file; recordedSectors is what its file
    // system records and sectors is what the file holds.
    const Sdk::DataImageScan scan = Sdk::scanDataImage(path);
    if (!scan.fileSystem)
        return GetLangString("Messages2", "ImageNoDescriptor", "It holds no volume descriptor of ISO 9660 or UDF");
    // Burned as it is, the disc would end where the file does, inside its
    // own file system.
    if (scan.recordedSectors > scan.sectors)
        return GetLangString("Messages2", "ImageCutShort", "The image is cut short: it holds %1 of %2 sectors")
            .arg(QLocale().toString(scan.sectors), QLocale().toString(scan.recordedSectors));
    // An empty string means that every test passed.
    return QString();
}

} // namespace ImageContents
