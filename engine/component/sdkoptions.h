#pragma once
// The component's option objects. Plain data held by the component and
// changed in place by the programs (`sdk->Options().CacheSize = ...`); values
// survive ClearAll and jobs. Defaults are the ones a freshly placed component has.

#include <QString>

#include "engine/component/sdkenums.h"

struct TBurningOptions {
    int CacheSize = 4194304; // bytes
    TBurningOptionSwitches Switches = TBurningOptionSwitches(osJolietFileSystem) | osUnderrunProtection;
    QString BootImage;
    QString VolumeLabel;
    TWriteMethod WriteMethod = wmDefault;
};

struct TUDFOptions {
    TUDFVersion Version = uv102;
    TUDFPartition PartitionType = upPhysical;
    bool IsAvchdDisc = false;
};

struct TBootInfo {
    bool BootIndicator = true;
    QString DeveloperID;
    int LoadSegment = 1984;
    TBootPlatformID PlatformID = bp80x86;
    int SectorCount = 1;
    TBootEmulation Emulation = be144MB;
};

struct TISOInfo {
    TISOLevel Level = ilLevel1;
    bool AddSuffix = false;
    bool AllowManyDirectories = false;
    bool AllowLongISO9660Names = false;
    bool AllowLowercaseNames = false;
    QString AbstractFileIdentifier;
    QString ApplicationIdentifier;
    QString BiblioIdentifier;
    QString CopyrightFileIdentifier;
    QString DataPreparerIdentifier;
    QString PublisherIdentifier;
    QString SetIdentifier;
    QString SystemIdentifier;
};
