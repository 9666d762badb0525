#pragma once
// Whether the disc in the drive can take a data or boot compilation, decided
// from what the engine reports about the medium. A pure function, so every
// combination of medium code, status, file system and sizes can be tried
// without a drive. Any thread.
#include <QString>
#include <QtGlobal>

#include "engine/component/sdkenums.h"

namespace PreBurn {

// What the medium looks like to the check.
struct MediumFacts
{
    int mediumTypeCode = 0;
    TMediumStatus status = mtEmptyDisk;
    // File systems found on track 1 (only asked for overwritable media).
    TFileSystemTypes track1FileSystem;
    qint64 usedSize = 0;
    qint64 freeSize = 0;
};

// What the compilation asks of the disc.
enum class Need
{
    Data, // room after the disc's data (a continued or appendable disc)
    Boot, // a blank disc, since a boot image must start it
    Blank // a blank disc; any other is "not writable" (the media discs)
};

enum class Action
{
    Start,             // the disc takes the compilation
    OfferErase,        // a rewritable disc in the way: ask to erase it
    InsertNotWritable, // data compilation, unwritable disc: ask for another
    InsertNotEmpty,    // boot compilation, used disc: ask for an empty one
    CannotContinue,    // the compilation holds this disc's items and the disc
                       // takes no more: said so, never erased or swapped
};

struct Decision
{
    bool blank = false;
    bool rewritable = false;
    Action action = Action::Start;
};

// CD-RW, the DVD-RW kinds, DVD+RW, DVD+RW DL and BD-RE: erasable.
bool IsRewritable(int mediumTypeCode);
// The rewritable set without CD-RW: rewritten in place from the start, so
// what they hold is judged by the file system of track 1.
bool IsOverwritable(int mediumTypeCode);

// The decision for a disc that is present. `multiDVD`: the compilation
// continues the data of an overwritable disc; `continues`: the compilation
// holds items imported from the disc (any kind of disc).
Decision Decide(const MediumFacts &medium, Need need, bool multiDVD, bool continues = false);
inline Decision Decide(const MediumFacts &medium, bool boot, bool multiDVD, bool continues = false)
{
    return Decide(medium, boot ? Need::Boot : Need::Data, multiDVD, continues);
}

// KB/s of 1x for the speed display: 150 for CDs, 4495 for BD-R and BD-RE,
// 1385 for everything else.
qint16 DisplaySpeedUnit(int mediumTypeCode);

// The disc class asked for by the disc-size row (0 CD 700 MB .. 6 Blu-ray XL
// 128 GB); empty for a row outside the list.
QString RequiredDiscClass(int discRow);

} // namespace PreBurn
