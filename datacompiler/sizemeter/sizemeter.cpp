/*
 * Turns counts of files and folders, their total size, the space already used and an optional disc
 * capacity into an estimated size on disc, the free or missing space, a fill percentage and the
 * display texts. DataDiscSizes supplies the per-entry overhead for a file-system row and the byte
 * capacity for a disc row. Callers pass these into SizeMeterInput.
 */
#include "datacompiler/sizemeter/sizemeter.h"

#include "datacompiler/sizemeter/sizetext.h"
#include "engine/component/tfoxburnersdk.h"

#include <array>

SizeMeterResult computeSizeMeter(const SizeMeterInput &input, const SizeMeterTexts &texts)
{
    SizeMeterResult r;
    // Example: 10 files and 2 folders at 3247 bytes each, plus 1,000,000 bytes of data, gives
    // 1,038,964. Without an overhead the estimate stays 0.
    if (input.overheadPerEntry)
        r.estimate = (input.totalFiles + input.totalFolders) * *input.overheadPerEntry + input.totalSize;
    // Without a chosen disc size the free space shown is a DVD's, nothing subtracted.
    r.free = input.capacity ? *input.capacity - r.estimate - input.usedSize
                            : TFoxBurnerSDK::StandardDiscBytes(TDiscSizeRow::DVD);
    if (r.free <= 0) {
        r.percent = 100;
    } else {
        const double used = double(r.estimate + input.usedSize);
        // Truncated: 300 bytes used with 700 free gives 30.
        r.percent = int(used / (used + double(r.free)) * 100.0);
    }
    r.fits = r.free > 0;
    const QString freeHead = texts.freeSpace + QLatin1Char(' ');
    if (r.fits) {
        r.hint = QString::number(r.percent) + QLatin1Char('%');
        r.freeText = freeHead + SizeText::grouped(double(r.free) / 1048576.0) + QLatin1Char(' ') + texts.mb;
    } else {
        r.hint = QStringLiteral("100%");
        // When the data does not fit, the overflow is shown as a positive MB amount followed by
        // the "required" text.
        r.freeText = freeHead + SizeText::grouped(double(-r.free) / 1048576.0) + QLatin1Char(' ') + texts.mbRequired;
    }
    QString size;
    // Up to exactly 1 GiB the size is shown in grouped MB; above that it is shown in GB with two
    // decimals.
    if (r.estimate <= 1073741824LL)
        size = SizeText::grouped(double(r.estimate) / 1048576.0) + QLatin1Char(' ') + texts.mb;
    else
        size = SizeText::fixed2(double(r.estimate) / 1073741824.0) + QLatin1Char(' ') + texts.gb;
    r.sizeText = texts.sizeOnDisc + QLatin1Char(' ') + size + QStringLiteral(" (") + texts.files + QLatin1Char(' ') +
                 SizeText::grouped(double(input.totalFiles)) + QStringLiteral(", ") + texts.folders +
                 QLatin1Char(' ') + SizeText::grouped(double(input.totalFolders)) + QLatin1Char(')');
    return r;
}

namespace DataDiscSizes {

std::optional<qint64> overhead(int fileSystemRow)
{
    static constexpr std::array<qint64, 3> perEntry{3247, 1073, 4330};
    // Rows outside 0 to 2 give no overhead, so an input built from it gets an estimate of 0.
    if (fileSystemRow < 0 || fileSystemRow >= int(perEntry.size()))
        return std::nullopt;
    return perEntry[std::size_t(fileSystemRow)];
}

std::optional<qint64> capacity(int discRow)
{
    // An empty result makes computeSizeMeter show a DVD's capacity as free space.
    if (discRow < 0 || discRow >= TDiscSizeRow::Count)
        return std::nullopt;
    return TFoxBurnerSDK::StandardDiscBytes(discRow);
}

} // namespace DataDiscSizes
