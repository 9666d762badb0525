#pragma once
// Records the component fills: medium, session, track, device, volume and
// file entries. Plain values; a record stays as filled until the next call
// that fills it. Sizes in bytes are 64-bit; "sectors" are 2048-byte units.

#include <QDateTime>
#include <QString>

#include "engine/component/sdkenums.h"
#include "engine/project/civildatetime.h"

struct TMediumInfo {
    TMediumTypeCode MediumTypeCode = mtcUnknown; // 0 = no medium
    QString MediumType;                          // "CD-R", "DVD+RW", "BD-R", ...
    TExtendedMediumType ExtendedMediumType = emtNone;
    TMediumStatus MediumStatus = mtOther;
    qint64 MediumSize = 0;     // bytes
    qint64 MediumUsedSize = 0; // bytes
    qint64 MediumFreeSize = 0; // bytes
    int FirstSession = 0;
    int LastSession = 0;       // 0 = no sessions
    int LastTrack = 0;
};

struct TSessionInfo {
    int Session = 0;
    qint64 SessionSize = 0; // sectors
    int FirstTrack = 0;     // disc-global track numbers
    int LastTrack = 0;
    qint64 StartLBA = 0;
};

struct TTrackInfo {
    int Track = 0;
    int Session = 0;
    TFileSystemTypes FileSystem; // empty: nothing recorded
    qint64 Size = 0;             // sectors
    TTrackFormat Format = tftDataMode1;
    TRawwriteTrackFormat FormatEx = rtfMode1;
    qint64 StartLBA = 0;
};

struct TFileEntry {
    QString FileName;
    qint64 FileSize = 0;
    QDateTime DateTime; // the recorded date; fields as given, marked Qt::UTC, no zone shift
    TFileAttributes Attrib;
    int UserParam = 0;
};

struct TDeviceCapabilities {
    bool WriteTest = false, UnderrunProtection = false;
    bool ReadCDR = false, WriteCDR = false, ReadCDRW = false, WriteCDRW = false, ReadDVD = false;
    bool ReadDVDR = false, WriteDVDR = false, ReadDVDRW = false, WriteDVDRW = false;
    bool ReadDVDRPlus = false, WriteDVDRPlus = false, ReadDVDRWPlus = false, WriteDVDRWPlus = false;
    bool ReadDVDDL = false, WriteDVDDL = false, ReadDVDMRDL = false, WriteDVDMRDL = false;
    bool ReadDVDRDLPlus = false, WriteDVDRDLPlus = false, ReadDVDRWDLPlus = false, WriteDVDRWDLPlus = false;
    bool ReadBlurayROM = false, ReadBlurayR = false, WriteBlurayR = false, ReadBlurayRE = false,
         WriteBlurayRE = false;
    bool ReadBlurayRXL = false, WriteBlurayRXL = false, ReadBlurayREXL = false, WriteBlurayREXL = false;
    bool ReadDVDRAM = false, WriteDVDRAM = false;
};

struct TDeviceInfo {
    QString VendorID;
    QString ProductID;
    QString Revision;
    QString SerialNumber;
    QString ConnectionInterface;
    QString PhysicalInterface;
    int BufferSize = 0; // KB
    int RegionCode = 0;
    int RegionCodeChangesLeft = 0;
    TDeviceCapabilities Capabilities;
};

struct TVolumeInfo {
    QString VolumeLabel;
};

struct TCDTextTrack {
    QString Performer;
    QString Title;
};

// A file's recorded times, as SetFileTimesUtf8 takes them.
using TFileTimes = corvanth::engine::FileTimes;
