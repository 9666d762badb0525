#pragma once
// The size meter's arithmetic: the estimated size on disc (the items' bytes
// plus a fixed overhead per file and folder for the file system's directory
// structures), the space left on the chosen disc size and the gauge
// percentage, with the two label texts. Pure: the caller reads the totals
// and the two boxes and shows the result.
#include <QString>

#include <optional>

struct SizeMeterInput
{
    qint64 totalSize = 0;
    qint64 totalFiles = 0;
    qint64 totalFolders = 0;
    qint64 usedSize = 0;                    // earlier sessions of a continued disc
    std::optional<qint64> overheadPerEntry; // none when no file system is chosen
    std::optional<qint64> capacity;         // none when no disc size is chosen
};

struct SizeMeterTexts
{
    QString sizeOnDisc = QStringLiteral("Size on disc:");
    QString freeSpace = QStringLiteral("Free space:");
    QString mbRequired = QStringLiteral("MB required");
    QString files = QStringLiteral("Files:");
    QString folders = QStringLiteral("Folders:");
    QString mb = QStringLiteral("MB");
    QString gb = QStringLiteral("GB");
};

struct SizeMeterResult
{
    qint64 estimate = 0;
    qint64 free = 0;
    int percent = 0;
    bool fits = false;  // free space left; a disc filled to the byte does not fit
    QString hint;       // gauge hint, "10%"
    QString sizeText;   // "Size on disc: 480 MB (Files: 1,000, Folders: 10)"
    QString freeText;   // "Free space: 4,008 MB" or "Free space: 12 MB required"
};

// The gauge colour of a compilation that does not fit (0x00BBGGRR).
constexpr quint32 OverfullColor = 4147676;

SizeMeterResult computeSizeMeter(const SizeMeterInput &input, const SizeMeterTexts &texts);

// The data disc program's tables: bytes per entry for the cb_FS rows (UDF,
// ISO, ISO+UDF) and the capacities of its seven disc sizes.
namespace DataDiscSizes {
std::optional<qint64> overhead(int fileSystemRow);
std::optional<qint64> capacity(int discRow);
} // namespace DataDiscSizes
