/*
 * Builds log texts from option values and numbers: the file-system name from the box row and
 * versions, the image size, the reason a prepare failed, and the note on audio before track 1 that
 * the disc cannot hold. Two helpers supply the UDF and ISO names that FileSystemText joins.
 */
#include "common/jobpieces/burntexts.h"

#include <QLocale>

#include <algorithm>

#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "engine/component/sdkenums.h"

namespace BurnTexts {

namespace {

// Gives an empty string for any version outside the six listed.
QString UdfText(TUDFVersion version)
{
    switch (version) {
    case uv102: return QStringLiteral("UDF 1.02");
    case uv150: return QStringLiteral("UDF 1.50");
    case uv200: return QStringLiteral("UDF 2.0");
    case uv201: return QStringLiteral("UDF 2.01");
    case uv250: return QStringLiteral("UDF 2.50");
    case uv260: return QStringLiteral("UDF 2.60");
    }
    return QString();
}

// Any level other than 1 or 2 reads "ISO Level 3"; for example, ilLevelRomeo does.
QString IsoText(TISOLevel level, bool joliet)
{
    QString text;
    if (level == ilLevel1)
        text = QStringLiteral("ISO Level 1");
    else if (level == ilLevel2)
        text = QStringLiteral("ISO Level 2");
    else
        text = QStringLiteral("ISO Level 3");
    if (joliet)
        text += QStringLiteral(" + Joliet");
    return text;
}

} // namespace

QString FileSystemText(int fsIndex, const QString &boxText, TUDFVersion udfVersion, TISOLevel isoLevel, bool joliet)
{
    switch (fsIndex) {
    case 0:
        return UdfText(udfVersion);
    case 1:
        return IsoText(isoLevel, joliet);
    case 2:
        // The ISO part comes first, then the UDF part: "ISO Level 3 + Joliet + UDF 1.50".
        return IsoText(isoLevel, joliet) + QStringLiteral(" + ") + UdfText(udfVersion);
    default:
        return boxText;
    }
}

QString ImageSizeText(double imageSize, const QString &mbText, const QString &gbText)
{
    // Exactly 1 GiB (2^30 bytes) still shows in megabytes, "1,024 MB"; one byte more gives "1.00
    // GB".
    if (imageSize <= 1073741824.0)
        return SpeedFormat::Megabytes(imageSize) + QLatin1Char(' ') + mbText;
    QLocale locale;
    // Without a group separator, 1234 GiB reads "1234.00 GB".
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(imageSize / 1073741824.0, 'f', 2) + QLatin1Char(' ') + gbText;
}

QString PrepareFailureReason(int code, const QString &engineText)
{
    // The two codes with known causes get a translated sentence with an English fallback. Any
    // other code gives the number and the engine's text, for example "5 Cannot read /a".
    if (code == seFileTooBigForIso)
        return GetLangString(QStringLiteral("v17.7"), QStringLiteral("BigSize"),
                             QStringLiteral("ISO file system cannot handle any file with size more than 2GB. "
                                            "Switch to UDF only (without ISO9660)."));
    if (code == seNotEnoughSpace)
        return GetLangString(QStringLiteral("Messages"), QStringLiteral("NotEnough"),
                             QStringLiteral("There is not enough space on the disc"));
    return QString::number(code) + QLatin1Char(' ') + engineText;
}

QString LeftOutBeforeTrackOne(long long sourcePregap, long long silence, long long beforeFirstIndex)
{
    constexpr long long beforeTheDisc = 150;
    // Only the part of the source pregap that falls within the first 150 sectors, after the
    // generated silence, is cut. A pregap of 150 after 75 sectors of silence cuts 75. Silence of
    // 150 or more cuts nothing, and a negative pregap counts as 0.
    const long long cut = std::clamp(beforeTheDisc - silence, 0LL, std::max(sourcePregap, 0LL));
    const long long unplaced = std::max(beforeFirstIndex, 0LL);
    // With a pregap of 150, no silence and 75 sectors before the first index: 150 + 75 = 225
    // sectors.
    const long long left = cut + unplaced;
    if (left == 0)
        return {};
    QString text;
    // The wording names whichever cause applies: only the cut, only the unplaced sectors, or both.
    if (unplaced == 0)
        text = GetLangString(QStringLiteral("v9.4"), QStringLiteral("HiddenAudioLeftOut"),
                             QStringLiteral("The first %1 sectors (%2 s) of the audio before track 1's INDEX 01 are "
                                            "left out: nothing is written before the disc's address 00:02:00."));
    else if (cut == 0)
        text = GetLangString(QStringLiteral("v9.4"), QStringLiteral("UnplacedAudioLeftOut"),
                             QStringLiteral("The first %1 sectors (%2 s) of the audio before track 1's INDEX 01 are "
                                            "left out: the sheet gives them no INDEX 00, so no track holds them."));
    else
        text = GetLangString(QStringLiteral("v9.4"), QStringLiteral("UnplacedHiddenAudioLeftOut"),
                             QStringLiteral("The first %1 sectors (%2 s) of the audio before track 1's INDEX 01 are "
                                            "left out: no track holds the %3 before its INDEX 00, and nothing is "
                                            "written before the disc's address 00:02:00."))
                   .replace(QStringLiteral("%3"), QString::number(unplaced));
    // At 75 sectors per second, 225 sectors reads "3.00 s" in the current locale. %3 is filled
    // beforehand because the two arg calls fill only %1 and %2.
    return text.arg(left).arg(QLocale().toString(double(left) / 75, 'f', 2));
}

} // namespace BurnTexts
