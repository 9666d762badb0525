/*
 * Decides from a disc's facts whether an image burn can start, and turns the engine's raw tracks
 * into AddRawTrack declarations. Decide checks size first, only for CDs and single-layer writable
 * DVDs, then blankness. For overwritable codes blankness comes from track 1's file systems, for
 * the others from the disc status and used size.
 */
#include "imageburner/imagedecisions.h"

#include "engine/component/tfoxburnersdk.h"
#include "imageburner/imagefile.h"

namespace ImageDecision {

namespace {

bool IsCd(int code)
{
    return TFoxBurnerSDK::MediumTraits(code).sizeRow == TDiscSizeRow::CD;
}

// A writable DVD of one layer; pressed discs and DVD-RAM are refused
// later for what they are, not for their size.
bool IsSingleLayerDvd(int code)
{
    return TFoxBurnerSDK::MediumTraits(code).sizeRow == TDiscSizeRow::DVD && code != mtcDVD_ROM && code != mtcDVD_RAM;
}

} // namespace

Decision Decide(const PreBurn::MediumFacts &medium, qint64 imageSize)
{
    Decision d;
    const int code = medium.mediumTypeCode;
    // The CD limit is fixed at 840957664 bytes, above the 838860800 that RequiredDiscSuffix uses;
    // its room is stated as 802 MB (840957664 / 1048576 = 801.9997, rounded).
    if (IsCd(code) && imageSize > 840957664LL) {
        d.action = Action::TooSmall;
        d.availableMB = qRound64(840957664.0 / 1048576);
        return d;
    }
    const qint64 dvdBytes = TFoxBurnerSDK::StandardDiscBytes(TDiscSizeRow::DVD);
    if (IsSingleLayerDvd(code) && imageSize > dvdBytes) {
        d.action = Action::TooSmall;
        d.availableMB = qRound64(double(dvdBytes) / 1048576);
        return d;
    }
    if (PreBurn::IsOverwritable(code))
        d.blank = !(medium.track1FileSystem & (fstISO9660 | fstUDF));
    else
        d.blank = medium.status == mtEmptyDisk || medium.usedSize == 0;
    if (d.blank)
        d.action = Action::Start;
    else
        d.action = PreBurn::IsRewritable(code) ? Action::OfferErase : Action::InsertEmpty;
    return d;
}

QString RequiredDiscSuffix(qint64 size)
{
    // The bounds rise in order, so the first one that holds names the smallest class; anything
    // beyond the dual-layer DVD size asks for BD.
    if (size <= 838860800LL)
        return QStringLiteral(" CD-R/RW");
    if (size <= TFoxBurnerSDK::StandardDiscBytes(TDiscSizeRow::DVD))
        return QStringLiteral(" DVD\u00b1R/RW");
    if (size <= TFoxBurnerSDK::StandardDiscBytes(TDiscSizeRow::DVD_DL))
        return QStringLiteral(" DVD\u00b1R/RW DL");
    return QStringLiteral(" BD-R/RE DL");
}

QVector<RawCall> DeclareRawTracks(const QVector<RawTrack> &tracks, qint64 fileSize)
{
    qint64 total = 0;
    for (const RawTrack &t : tracks)
        total += qint64(ImageFile::SectorSize(t.format)) * t.sizeInSectors;
    // A file holding more than its tracks' bytes is taken to begin 150 sectors before address 0,
    // so a first track at LBA 0 gets a 150-sector gap entry; a file of exactly the tracks' size
    // starts at 0 and needs none.
    qint64 next = fileSize > total ? -150 : 0;
    qint64 offset = 0;
    int n = 1;
    QVector<RawCall> calls;
    for (const RawTrack &t : tracks) {
        const qint64 sector = ImageFile::SectorSize(t.format);
        if (t.startLba != next) {
            const qint64 gap = t.startLba - next;
            calls.append({n, 0, t.format, next, gap, offset});
            // The gap is measured in the following track's sector size, so a 150-sector gap before
            // a mode 1 track sets the next offset to 307200 bytes.
            offset = gap * sector;
        }
        calls.append({n, 1, t.format, t.startLba, t.sizeInSectors, offset});
        offset = t.sizeInSectors * sector;
        next = t.startLba + t.sizeInSectors;
        ++n;
    }
    return calls;
}

} // namespace ImageDecision
