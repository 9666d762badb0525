// The pre-burn decision over the medium codes, statuses, file systems and
// sizes that tell the cases apart.
#include <gtest/gtest.h>

#include "common/jobpieces/preburndecision.h"

using PreBurn::Action;

namespace {

// One row of the decision table: the medium facts given to Decide, the three job flags, and the
// blank, rewritable and action that Decide must return for them.
struct Case
{
    // The row's label, which SCOPED_TRACE adds to any failure so that the failing row is named.
    const char *what;
    int code;
    TMediumStatus status;
    TFileSystemTypes fs;
    // Sizes in bytes. Rows with the same status differ by these values, as in "open DVD-R with
    // room" (3 GB free, Start) and "full open DVD+R" (0 free, InsertNotWritable).
    qint64 used;
    qint64 free;
    bool boot;
    bool multiDVD;
    bool continues; // the compilation holds items imported from the disc
    bool blank;
    bool rewritable;
    Action action;
};

// 2^30 bytes, so 4 * GB is 4294967296 and GB / 2 is 536870912.
constexpr qint64 GB = 1073741824;
// Default-constructed, so no file system flag is set; blank discs and discs judged by status alone
// use it.
const TFileSystemTypes None;
const TFileSystemTypes Iso = fstISO9660;
// Two flags combined. The table expects OfferErase for this value but Start for Joliet alone on
// the same DVD+RW facts.
const TFileSystemTypes IsoJoliet = TFileSystemTypes(fstISO9660) | fstJoliet;
const TFileSystemTypes JolietOnly = fstJoliet;
const TFileSystemTypes Udf = fstUDF;
const TFileSystemTypes Unknown = fstUnknown;

// Fields follow Case's order. Some rows differ in a single flag so that the flag's effect is
// isolated: the closed CD-R gives InsertNotWritable for data and InsertNotEmpty for boot.
const Case Cases[] = {
    // Write-once discs judged by status and sizes.
    {"blank DVD-R", mtcDVD_R, mtEmptyDisk, None, 0, 4 * GB, false, false, false, true, false, Action::Start},
    {"open DVD-R with room", mtcDVD_R, mtIncompleteDisk, None, GB, 3 * GB, false, false, false, false, false,
     Action::Start},
    {"closed CD-R, data", mtcCD_R, mtCompleteDisk, None, GB / 2, 0, false, false, false, false, false,
     Action::InsertNotWritable},
    {"closed CD-R, boot", mtcCD_R, mtCompleteDisk, None, GB / 2, 0, true, false, false, false, false,
     Action::InsertNotEmpty},
    {"full open DVD+R", mtcDVD_PLUS_R, mtIncompleteDisk, None, 4 * GB, 0, false, false, false, false, false,
     Action::InsertNotWritable},
    {"status complete but free space reported", mtcBluray_R, mtCompleteDisk, None, GB, GB, false, false, false, false,
     false, Action::InsertNotWritable},
    {"pressed DVD-ROM", mtcDVD_ROM, mtCompleteDisk, Iso, 4 * GB, 0, false, false, false, false, false,
     Action::InsertNotWritable},
    {"damaged session (mtOther, no room)", mtcDVD_R, mtOther, Unknown, GB, 0, false, false, false, false, false,
     Action::InsertNotWritable},
    {"used size 0 counts as blank for boot", mtcCD_R, mtIncompleteDisk, None, 0, GB / 2, true, false, false, true,
     false, Action::Start},
    {"open CD-R refused for boot", mtcCD_R, mtIncompleteDisk, None, 100, GB / 2, true, false, false, false, false,
     Action::InsertNotEmpty},
    // CD-RW: rewritable but not overwritable, so judged like write-once.
    {"blank CD-RW passes the room test", mtcCD_RW, mtEmptyDisk, None, 0, GB / 2, false, false, false, true, true,
     Action::Start},
    {"closed CD-RW offered for erase", mtcCD_RW, mtCompleteDisk, None, GB / 2, 0, false, false, false, false, true,
     Action::OfferErase},
    {"used CD-RW, boot: erase", mtcCD_RW, mtIncompleteDisk, None, 100, GB / 2, true, false, false, false, true,
     Action::OfferErase},
    // Overwritable media judged by the file system of track 1.
    {"blank DVD+RW", mtcDVD_PLUS_RW, mtEmptyDisk, None, 0, 4 * GB, false, false, false, true, true, Action::Start},
    {"DVD+RW with UDF, no continuation", mtcDVD_PLUS_RW, mtIncompleteDisk, Udf, GB, 3 * GB, false, false, false, false,
     true, Action::OfferErase},
    {"DVD-RW with ISO 9660 + Joliet", mtcDVD_RW, mtIncompleteDisk, IsoJoliet, GB, 3 * GB, false, false, false, false,
     true, Action::OfferErase},
    {"DVD+RW with only Joliet passes", mtcDVD_PLUS_RW, mtIncompleteDisk, JolietOnly, GB, 3 * GB, false, false, false,
     false, true, Action::Start},
    {"BD-RE with unknown data is blank", mtcBluray_RE, mtOther, Unknown, GB, 0, false, false, false, true, true,
     Action::Start},
    {"DVD+RW continued with room", mtcDVD_PLUS_RW, mtIncompleteDisk, Iso, GB, 3 * GB, false, true, true, false, true,
     Action::Start},
    {"DVD+RW continued, full: never erased", mtcDVD_PLUS_RW, mtIncompleteDisk, Iso, 4 * GB, 0, false, true, true,
     false, true, Action::CannotContinue},
    // A compilation holding the disc's items: a disc that takes no more is
    // said so, never erased and never swapped for another.
    {"closed CD-RW continued", mtcCD_RW, mtCompleteDisk, None, GB / 2, 0, false, false, true, false, true,
     Action::CannotContinue},
    {"closed CD-R continued", mtcCD_R, mtCompleteDisk, None, GB / 2, 0, false, false, true, false, false,
     Action::CannotContinue},
    {"open CD-RW continued with room", mtcCD_RW, mtIncompleteDisk, None, GB / 4, GB / 4, false, false, true, false,
     true, Action::Start},
    {"DVD+RW with Joliet only, boot: not blank", mtcDVD_PLUS_RW, mtIncompleteDisk, JolietOnly, GB, 3 * GB, true,
     false, false, false, true, Action::OfferErase},
    {"blank DVD-RW DL, boot", mtcDVD_RWDL_Plus, mtEmptyDisk, None, 0, 8 * GB, true, false, false, true, true,
     Action::Start},
};

} // namespace

// For each row, builds MediumFacts from its five medium fields, calls Decide with the boot,
// multi-DVD and continuation flags, and checks all three outputs.
TEST(PreBurnDecision, DecisionTable)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.what);
        // Only five facts are set; any other MediumFacts members keep their defaults.
        PreBurn::MediumFacts medium;
        medium.mediumTypeCode = c.code;
        medium.status = c.status;
        medium.track1FileSystem = c.fs;
        medium.usedSize = c.used;
        medium.freeSize = c.free;
        const PreBurn::Decision d = PreBurn::Decide(medium, c.boot, c.multiDVD, c.continues);
        EXPECT_EQ(d.blank, c.blank);
        EXPECT_EQ(d.rewritable, c.rewritable);
        // Both actions are cast to int, so a mismatch prints as two numbers.
        EXPECT_EQ(int(d.action), int(c.action));
    }
}

// Checks both sets over every code from 0 through 27. Exactly 7, 8, 9, 10, 16 and 19 are
// overwritable. Rewritable is those six plus 3, so every overwritable code is also rewritable.
TEST(PreBurnDecision, MediumSets)
{
    for (int code = 0; code <= 27; ++code) {
        SCOPED_TRACE(code);
        const bool overwritable = code == 7 || code == 8 || code == 9 || code == 10 || code == 16 || code == 19;
        EXPECT_EQ(PreBurn::IsOverwritable(code), overwritable);
        EXPECT_EQ(PreBurn::IsRewritable(code), overwritable || code == 3);
    }
}

TEST(PreBurnDecision, DisplaySpeedUnit)
{
    const std::pair<int, int> cases[] = {{1, 150},  {2, 150},  {3, 150},  {4, 1385},  {11, 1385},
                                         {18, 4495}, {19, 4495}, {20, 1385}, {21, 1385}, {27, 1385}, {0, 1385}};
    // This loop has no SCOPED_TRACE, so the code is streamed into the failure message instead.
    for (const auto &[code, unit] : cases)
        EXPECT_EQ(PreBurn::DisplaySpeedUnit(code), unit) << code;
}

// Maps an index to a disc-class label. Index 3 is not checked here. Indices 7 and -1, on either
// side of the range, give an empty string.
TEST(PreBurnDecision, RequiredDiscClass)
{
    EXPECT_EQ(PreBurn::RequiredDiscClass(0), QStringLiteral("CD-R/RW"));
    EXPECT_EQ(PreBurn::RequiredDiscClass(1), QString::fromUtf8("DVD\u00b1R/RW"));
    EXPECT_EQ(PreBurn::RequiredDiscClass(2), QString::fromUtf8("DVD\u00b1R/RW DL"));
    EXPECT_EQ(PreBurn::RequiredDiscClass(4), QStringLiteral("BD-R/RE DL"));
    // The two XL sizes ask for the same class.
    EXPECT_EQ(PreBurn::RequiredDiscClass(5), QStringLiteral("BD-R/RE XL"));
    EXPECT_EQ(PreBurn::RequiredDiscClass(6), QStringLiteral("BD-R/RE XL"));
    EXPECT_TRUE(PreBurn::RequiredDiscClass(7).isEmpty());
    EXPECT_TRUE(PreBurn::RequiredDiscClass(-1).isEmpty());
}
