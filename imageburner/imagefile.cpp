/*
 * Classifies image files by extension, finds a CUE sheet and the data it names, sizes images, and
 * explains why a path cannot be burned. It also builds the size meter's texts against a capacity
 * taken from the engine. ImageSize routes only CUE paths through CueDataOf, which asks the engine
 * to read the sheet. All user texts come from the language tables, with English defaults.
 */
#include "imageburner/imagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>

#include <sys/stat.h>

#include "common/lang/language.h"
#include "common/settings/asciifold.h"
#include "engine/component/sdkenums.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/component/sdksheets.h"

namespace ImageFile {

namespace {

constexpr qint64 MiB = 1048576;
constexpr qint64 GiB = 1073741824;

QString Extension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot and is folded to upper case, so "disc.Iso" gives ".ISO" and
    // ".hidden" gives ".HIDDEN"; a name without a dot gives an empty string.
    return dot < 0 ? QString() : UpperCaseAscii(name.mid(dot));
}

// Whole megabytes, rounded as the display's number format rounds.
QString Megabytes(qint64 bytes)
{
    // 1572864 bytes (1.5 MiB) rounds up to 2.
    return QLocale().toString(qRound64(double(bytes) / double(MiB)));
}

} // namespace

Kind KindOf(const QString &path)
{
    const QString ext = Extension(path);
    if (ext == QStringLiteral(".ISO"))
        return Kind::Iso;
    if (ext == QStringLiteral(".CUE"))
        return Kind::Cue;
    if (ext == QStringLiteral(".BIN"))
        return Kind::Bin;
    // A name without an extension also lands here.
    return Kind::Raw;
}

QString Companion(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension is replaced, so "a.b.bin" looks for "a.b.cue".
    const QString wanted = (dot < 0 ? name : name.left(dot)) + extension;
    const QString exact = info.dir().filePath(wanted);
    if (QFileInfo::exists(exact))
        return exact;
    // Hidden files are searched too; when several names differ from the wanted one only in case,
    // the first in the folder list wins.
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (UpperCaseAscii(entry) == UpperCaseAscii(wanted))
            return info.dir().filePath(entry);
    }
    // With no match the exact path is returned even though it does not exist, so a later check can
    // name the file that is missing.
    return exact;
}

QString CueSheetOf(const QString &path)
{
    return KindOf(path) == Kind::Bin ? Companion(path, QStringLiteral(".cue")) : path;
}

CueData CueDataOf(const QString &path)
{
    CueData data;
    const QString sheet = CueSheetOf(path);
    const auto files = Sdk::sheetFiles(QFile::encodeName(sheet).toStdString());
    if (!files) {
        data.error = QString::fromStdString(files.error().text);
        return data;
    }
    for (const Sdk::SheetFile &f : files.value()) {
        // Every file's size is added, whether or not it exists; only the first missing file is
        // recorded, together with its fault.
        data.size += f.size;
        if (!f.exists && data.missing.isEmpty()) {
            data.missing = QFile::decodeName(f.path.c_str());
            data.fault = QString::fromStdString(f.fault);
        }
    }
    return data;
}

QString CueRefusal(const CueData &data)
{
    // Three cases, told apart by which fields are set: a readable sheet with a fault gives the
    // engine's reason, one without a fault names the missing file, and an unreadable sheet gives
    // the engine's error.
    if (data.error.isEmpty() && !data.fault.isEmpty())
        return GetLangString("v3.0", "NoCue", "Unable to add CUE image.") + QStringLiteral("\r\r") + data.fault;
    if (data.error.isEmpty())
        return GetLangString("v3.0", "NoBin", "Unable to add CUE image. The BIN file is missing.") + QStringLiteral("\r\r")
            + QDir::toNativeSeparators(data.missing);
    return GetLangString("v3.0", "NoCue", "Unable to add CUE image.") + QStringLiteral("\r\r") + data.error;
}

qint64 ImageSize(const QString &path)
{
    // A BIN path is Kind::Bin, not Cue, so it is sized as the file itself rather than through its
    // sheet.
    return KindOf(path) == Kind::Cue ? CueDataOf(path).size : FileSize(path);
}

bool IsThere(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links and reports a dangling link as absent, so isSymLink is what
    // counts it as present.
    return info.exists() || info.isSymLink();
}

QString NotAnImageFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {};
    // stat follows links, so a failure with ELOOP tells a link loop apart from a link that leads
    // to nothing.
    if (info.isSymLink() && !info.exists()) {
        struct stat st {};
        const bool loop = ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP;
        return (loop ? GetLangString("Messages2", "ImageLinkLoop",
                                     "The disc image is a link loop: its links lead round in a circle, never to a file:")
                     : GetLangString("Messages2", "ImageLinkNowhere", "The disc image is a link to a file that is missing:"))
            + QLatin1Char('\r') + path;
    }
    if (!info.exists())
        return GetLangString("Messages2", "NoImage", "The disc image is not found.");
    // By this point links are handled and the path exists, so it is a folder or some other file
    // that is not regular.
    const QString why = info.isDir() ? GetLangString("Messages2", "ImageIsFolder", "The disc image is a folder, not a file:")
                                     : GetLangString("Messages2", "ImageNotRegular", "The disc image is not a regular file:");
    return why + QLatin1Char('\r') + path;
}

qint64 FileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

qint64 Capacity(int discRow)
{
    return TFoxBurnerSDK::StandardDiscBytes(discRow);
}

Meter Measure(qint64 size, int discRow, const QString &mb, const QString &gb)
{
    Meter m;
    const qint64 capacity = Capacity(discRow);
    const qint64 free = capacity - size;
    const QString freeCaption = GetLangString("Captions3", "Free", "Free space:") + QLatin1Char(' ');
    // A size equal to the capacity does not fit (free is 0) and shows 100% and "0 MB required"; so
    // does any image on a row outside the list, whose capacity is 0.
    m.fits = free > 0;
    if (m.fits) {
        // The percentage is truncated, not rounded, so 99.9% shows as 99.
        m.percent = int(double(size) / double(capacity) * 100.0);
        m.freeText = freeCaption + Megabytes(free) + QLatin1Char(' ') + mb;
    } else {
        m.percent = 100;
        m.freeText = freeCaption + Megabytes(size - capacity) + QLatin1Char(' ')
            + GetLangString("Strings2", "MBRequired", "MB required");
    }
    m.hint = QString::number(m.percent) + QLatin1Char('%');
    const QString total = GetLangString("v11.1", "TotalSize", "Total size:") + QLatin1Char(' ');
    // Sizes up to exactly 1 GiB are shown in whole MB, larger ones in GB with two decimals: 1.5
    // GiB shows as 1.50 in the locale's format.
    if (size <= GiB)
        m.totalText = total + Megabytes(size) + QLatin1Char(' ') + mb;
    else
        m.totalText = total + QLocale().toString(double(size) / double(GiB), 'f', 2) + QLatin1Char(' ') + gb;
    return m;
}

int SectorSize(int rawTrackFormat)
{
    // Every format other than mode 1 counts as 2352 bytes.
    return rawTrackFormat == rtfMode1 ? 2048 : 2352;
}

} // namespace ImageFile
