/*
 * Sorts medium type codes into rewritable and overwritable groups. Decide makes the
 * start-or-refuse choice before a burn, and two lookups give a per-code speed value and a
 * disc-class name.
 */
#include "datacompiler/burnroad/preburndecision.h"

#include <array>

namespace PreBurn {

bool IsRewritable(int code)
{
    return code == mtcCD_RW || IsOverwritable(code);
}

bool IsOverwritable(int code)
{
    switch (code) {
    case mtcDVD_RW_RO:
    case mtcDVD_RW:
    case mtcDVD_RW_SR:
    case mtcDVD_PLUS_RW:
    case mtcDVD_RWDL_Plus:
    case mtcBluray_RE:
        return true;
    default:
        return false;
    }
}

Decision Decide(const MediumFacts &medium, bool boot, bool multiDVD)
{
    Decision d;
    const bool overwritable = IsOverwritable(medium.mediumTypeCode);
    const TFileSystemTypes fs = medium.track1FileSystem;
    // An overwritable disc is blank when its first track has no known file system. Any other disc
    // is blank when it is empty or nothing on it is used.
    if (overwritable)
        d.blank = !(fs & (fstISO9660 | fstJoliet | fstUDF));
    else
        d.blank = medium.status == mtEmptyDisk || medium.usedSize == 0;
    d.rewritable = IsRewritable(medium.mediumTypeCode);

    bool takes = false;
    if (boot) {
        // A boot image must start the disc: only a blank one will do.
        takes = d.blank;
    } else if (overwritable && multiDVD) {
        takes = medium.freeSize != 0;
    } else if (overwritable) {
        // Joliet always rides on ISO 9660, so only the two base file
        // systems are looked at.
        takes = !(fs & (fstISO9660 | fstUDF));
    } else {
        // For example, a CD-R with free space that is not closed takes the data. A complete disc
        // does not, and a CD-RW then gets the erase offer.
        takes = medium.freeSize != 0 && medium.status != mtCompleteDisk;
    }

    if (takes)
        d.action = Action::Start;
    else if (d.rewritable)
        d.action = Action::OfferErase;
    else
        d.action = boot ? Action::InsertNotEmpty : Action::InsertNotWritable;
    return d;
}

qint16 DisplaySpeedUnit(int code)
{
    // Every code from mtcCD_ROM to mtcCD_RW counts as a CD.
    if (code >= mtcCD_ROM && code <= mtcCD_RW)
        return 150;
    if (code == mtcBluray_R || code == mtcBluray_RE)
        return 4495;
    return 1385;
}

QString RequiredDiscClass(int discRow)
{
    static const std::array<const char *, 7> classes = {
        "CD-R/RW", "DVD\u00b1R/RW", "DVD\u00b1R/RW DL", "BD-R/RE", "BD-R/RE DL", "BD-R/RE XL", "BD-R/RE XL",
    };
    // Out-of-range rows give an empty string. Row 3 gives "BD-R/RE", and rows 5 and 6 share one
    // name.
    if (discRow < 0 || discRow >= int(classes.size()))
        return QString();
    return QString::fromUtf8(classes[std::size_t(discRow)]);
}

} // namespace PreBurn
