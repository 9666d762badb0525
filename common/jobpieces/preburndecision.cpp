#include "common/jobpieces/preburndecision.h"

#include <array>

#include "engine/component/tfoxburnersdk.h"

namespace PreBurn {

bool IsRewritable(int code)
{
    return TFoxBurnerSDK::MediumTraits(code).rewritable;
}

bool IsOverwritable(int code)
{
    return TFoxBurnerSDK::MediumTraits(code).overwritable;
}

Decision Decide(const MediumFacts &medium, Need need, bool multiDVD, bool continues)
{
    Decision d;
    const bool overwritable = IsOverwritable(medium.mediumTypeCode);
    const TFileSystemTypes fs = medium.track1FileSystem;
    if (overwritable)
        d.blank = !(fs & (fstISO9660 | fstJoliet | fstUDF));
    else
        d.blank = medium.status == mtEmptyDisk || medium.usedSize == 0;
    d.rewritable = IsRewritable(medium.mediumTypeCode);

    bool takes = false;
    if (need != Need::Data) {
        // A boot image must start the disc, and a media disc is written
        // whole: only a blank one will do.
        takes = d.blank;
    } else if (overwritable && multiDVD) {
        // The data the compilation continues is rewritten in place: only
        // room matters.
        takes = medium.freeSize != 0;
    } else if (overwritable) {
        // Joliet always rides on ISO 9660, so only the two base file
        // systems are looked at.
        takes = !(fs & (fstISO9660 | fstUDF));
    } else {
        takes = medium.freeSize != 0 && medium.status != mtCompleteDisk;
    }

    if (takes)
        d.action = Action::Start;
    else if (continues || (overwritable && multiDVD))
        // The items the compilation imported live on this disc: erasing it
        // would burn references to data that no longer exists, and another
        // disc does not hold them either.
        d.action = Action::CannotContinue;
    else if (d.rewritable)
        d.action = Action::OfferErase;
    else
        d.action = need == Need::Boot ? Action::InsertNotEmpty : Action::InsertNotWritable;
    return d;
}

qint16 DisplaySpeedUnit(int code)
{
    return qint16(TFoxBurnerSDK::MediumTraits(code).speedUnit);
}

QString RequiredDiscClass(int discRow)
{
    static const std::array<const char *, 7> classes = {
        "CD-R/RW", "DVD\u00b1R/RW", "DVD\u00b1R/RW DL", "BD-R/RE", "BD-R/RE DL", "BD-R/RE XL", "BD-R/RE XL",
    };
    if (discRow < 0 || discRow >= int(classes.size()))
        return QString();
    return QString::fromUtf8(classes[std::size_t(discRow)]);
}

} // namespace PreBurn
