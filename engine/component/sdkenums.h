#pragma once
// Enumerations and sets of the burning component, named as the programs use
// them. Sets are QFlags over one-bit enumerators: "current set plus or minus
// one switch" is `Switches.setFlag(osFinalize, on)`.

#include <QFlags>
#include <QtGlobal>

// The LastError codes the programs answer in their own words; every other
// code is shown with its LastErrorText.
enum TSdkError : int {
    seDestinationNotFound = 9, // AddFile, CreateDir: no such destination folder
    seNotEnoughSpace = 145,    // the image does not fit the medium's free space
    seFileTooBigForIso = 175,  // a file too big for the chosen ISO 9660 level
    seDeviceBusy = 406,        // another program holds the drive
    seBadState = 420,          // a drive's recorded state could not be read
};

// Kind of job the project describes.
enum TProjectType { ptNone, ptData, ptUDFDVD, ptISOUDF, ptVideoDVD, ptAudio, ptCue, ptRaw };

// Medium type code 0..27 (see MediumTypeCode of TMediumInfo).
using TMediumTypeCode = quint8;
enum : TMediumTypeCode {
    mtcUnknown = 0, mtcCD_ROM, mtcCD_R, mtcCD_RW, mtcDVD_ROM, mtcDVD_R, mtcDVD_RAM, mtcDVD_RW_RO,
    mtcDVD_RW, mtcDVD_RW_SR, mtcDVD_PLUS_RW, mtcDVD_PLUS_R, mtcDD_CD_ROM, mtcDD_CD_R, mtcDD_CD_RW,
    mtcDVD_RDL_Plus, mtcDVD_RWDL_Plus, mtcDVD_MRDL, mtcBluray_R, mtcBluray_RE, mtcBluray_ROM,
    mtcBluray_R_RRM, mtcHD_DVD_R, mtcHD_DVD_RW, mtcHD_DVD_ROM, mtcHD_DVD_RAM, mtcHD_DVD_R_DL,
    mtcHD_DVD_RW_DL,
};

enum TMediumStatus { mtEmptyDisk, mtIncompleteDisk, mtCompleteDisk, mtOther };

// What the recorded tracks hold: no medium or nothing recorded, only audio,
// only data, or both.
enum TExtendedMediumType { emtNone, emtCD_Audio, emtData, emtMixed };

enum TFileSystemType {
    fstUnknown = 0x1,   // data that no reader recognises
    fstISO9660 = 0x2,
    fstJoliet = 0x4,
    fstUDF = 0x8,
    fstBootable = 0x10,
};
Q_DECLARE_FLAGS(TFileSystemTypes, TFileSystemType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFileSystemTypes)

enum TTrackFormat { tftAudio, tftDataMode1, tftDataMode2 };

enum TRawwriteTrackFormat { rtfAudio, rtfMode1, rtfMode2Formless, rtfMode2Form1, rtfMode2Form2 };

enum TRawwriteDataTypeFlag { rdtData = 0x1 };
Q_DECLARE_FLAGS(TRawwriteDataTypeFlags, TRawwriteDataTypeFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRawwriteDataTypeFlags)

enum TFileAttribute { ftHidden = 0x1, ftDirectory = 0x2 };
Q_DECLARE_FLAGS(TFileAttributes, TFileAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFileAttributes)

// Where AddFile places a file; both values put it at DestinationPath\FileName.
enum TSavePath { spNone, spDontSavePath };

enum TASPIType { atInternal, atWinASPI };

enum TWriteMethod { wmDefault, wmTAO, wmDAO, wmDAO96 };

enum TBurningOptionSwitch {
    osJolietFileSystem = 0x1,
    osRockRidgeFileSystem = 0x2,
    osBootable = 0x4,
    osFinalize = 0x8,
    osUnderrunProtection = 0x10,
    osPerformOPC = 0x20,
    osEjectAfterBurn = 0x40,
    osVerifyAfterBurn = 0x80,
};
Q_DECLARE_FLAGS(TBurningOptionSwitches, TBurningOptionSwitch)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBurningOptionSwitches)

enum TUDFVersion { uv102, uv150, uv200, uv201, uv250, uv260 };
enum TUDFPartition { upPhysical, upVirtual, upSparable };

enum TBootPlatformID { bp80x86, bpPowerPC, bpMac };
enum TBootEmulation { beNone, be12MB, be144MB, be288MB, beHDD };

enum TISOLevel { ilLevel1, ilLevel2, ilLevel3, ilLevelRomeo };
