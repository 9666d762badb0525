#pragma once
// The image burner's decisions as pure functions: whether the disc in the
// drive can take an image of a given size, and how the tracks of a raw
// image are declared to the engine. Any thread.
#include <QString>
#include <QVector>
#include <QtGlobal>

#include "common/jobpieces/preburndecision.h"

namespace ImageDecision {

enum class Action
{
    Start,        // burn
    TooSmall,     // ask for another disc: the image does not fit
    OfferErase,   // a rewritable disc that is not empty
    InsertEmpty,  // a used write-once disc: ask for an empty one
};

struct Decision
{
    Action action = Action::Start;
    bool blank = false;
    // For TooSmall: the disc's room in whole MB as the message states it.
    qint64 availableMB = 0;
};

// The decision for a disc that is present (see PreBurn::MediumFacts; the
// file systems of track 1 count only for the overwritable codes). CDs and
// single-layer DVDs are checked for size here; larger media fail in the
// engine when the image does not fit.
Decision Decide(const PreBurn::MediumFacts &medium, qint64 imageSize);

// The disc class an image of `size` bytes asks for (" CD-R/RW" ...).
QString RequiredDiscSuffix(qint64 size);

// One AddRawTrack call.
struct RawCall
{
    int number = 0;
    int index = 0;
    int format = 0;
    qint64 start = 0;
    qint64 length = 0;
    qint64 offset = 0;
    bool operator==(const RawCall &) const = default;
};

// A track of the image as the engine reports it (sessions in order).
struct RawTrack
{
    qint64 startLba = 0;
    qint64 sizeInSectors = 0;
    int format = 0; // TRawwriteTrackFormat
};

// The raw declarations of an image file of `fileSize` bytes: a file larger
// than its tracks starts 150 sectors before address 0; a track that does
// not start where the previous one ended gets a gap entry (index 0) before
// its data (index 1); each Offset is the byte length of the entry declared
// just before it. 64-bit throughout.
QVector<RawCall> DeclareRawTracks(const QVector<RawTrack> &tracks, qint64 fileSize);

} // namespace ImageDecision
