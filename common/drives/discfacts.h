#pragma once
// What the engine reports about the disc in the burn device, gathered once
// for the two views that show it: the disc information dialog of the
// burning programs and the disc information program. Both number the
// sessions and tracks, judge the status and count the space the same way;
// only their texts differ. User-interface thread (or a worker that owns the
// component for the moment, as the disc-reading dialog's does).
#include <QIcon>
#include <QList>
#include <QString>
#include <QVector>

#include "engine/component/sdkrecords.h"

class TFoxBurnerSDK;

struct DiscTrackFacts
{
    int Number = 0;
    TTrackInfo Info;
};

struct DiscSessionFacts
{
    int Number = 0;
    TSessionInfo Info;
    QList<DiscTrackFacts> Tracks;
    qint64 Bytes() const { return Info.SessionSize * 2048; }
};

struct DiscFacts
{
    TMediumInfo Medium;
    QList<DiscSessionFacts> Sessions;
    // The sum of the session sizes in bytes; 0 without sessions.
    qint64 SessionBytes = 0;
    // No file system on an overwritable disc, else nothing recorded.
    bool Blank = false;

    bool IsAudioCD() const { return Medium.ExtendedMediumType == emtCD_Audio; }
    // The sessions' sum when there is one, else what the engine reports.
    qint64 UsedBytes() const { return SessionBytes > 0 ? SessionBytes : Medium.MediumUsedSize; }
    // A closed disc has no room left, whatever the engine says.
    qint64 FreeBytes() const { return Medium.MediumStatus == mtCompleteDisk ? 0 : Medium.MediumFreeSize; }
    // "Empty disc", "Incomplete disc", "Complete disc", "Unknown", or empty
    // for a disc the engine calls empty although it holds a file system.
    QString StatusText() const;
};

// Reads the sessions and tracks of the medium the engine last read
// (GetMediumInformation); the engine's session and track records are left
// as the last query filled them.
DiscFacts ReadDiscFacts(TFoxBurnerSDK &sdk);

// Session and track numbers come from the disc: a damaged or hostile table
// must not make the views loop for ever. Beyond any real disc's count.
inline constexpr int MaxDiscSessions = 10000;
inline constexpr int MaxDiscTracks = 10000;

// The caption and value rows of the facts list (type, status, disc, used
// and free space, sessions); `sizeText` writes a size in bytes as the view
// shows it.
struct DiscInfoRow
{
    QString Caption;
    QString Value;
};
QList<DiscInfoRow> DiscInfoRows(const DiscFacts &facts, const QString &discType,
                                QString (*sizeText)(qint64 bytes));

// Images of the disc tree, in this order: 0 disc, 1 session, 2 data track,
// 3 audio track, 4 audio CD, 5 bootable, 6 UDF, 7 ISO 9660, 8 CD-Text.
QVector<QIcon> DiscTreeImages(int size, qreal pixelRatio);

// "#,0": a whole number with the locale's thousands separators.
QString GroupedNumber(qint64 value);
// Bytes in whole megabytes, rounded.
qint64 WholeMegabytes(double bytes);
