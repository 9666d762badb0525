#pragma once
// The burn settings of a program: what the Options dialog edits, the
// settings file keeps in section "Corvanth" and the engine options are made
// from. The main window owns one (TMainWindowBase::Settings); the table in
// settingstable.h says which key, default and Options control belongs to
// each member, per program.
//
// The values below are those before the settings file was read; the
// numbers and switches equal the first-start defaults, the texts start
// empty (the file's defaults for them arrive with BurnSettings::Load).
// User-interface thread.
#include <QDateTime>
#include <QString>

#include <cstdint>

// The programs of the suite, as the settings table tells them apart.
enum class SuiteProgram : unsigned {
    Data = 1u << 0,   // ledgerine
    Iso = 1u << 1,    // moldplate
    Media = 1u << 2,  // vivarrow
    Audio = 1u << 3,  // tunewright
    Image = 1u << 4,  // kilnprint
    Verify = 1u << 5, // trothscan
    Info = 1u << 6,   // platelore
};

// A set of programs.
using SuitePrograms = unsigned;
constexpr SuitePrograms operator|(SuiteProgram a, SuiteProgram b)
{
    return unsigned(a) | unsigned(b);
}
constexpr SuitePrograms operator|(SuitePrograms a, SuiteProgram b)
{
    return a | unsigned(b);
}
constexpr bool contains(SuitePrograms set, SuiteProgram program)
{
    return (set & unsigned(program)) != 0;
}

struct TBurnSettings
{
    // Burn.
    int Buffer = 128; // engine cache in MB, within 0 .. MaxBuffer
    static constexpr int MaxBuffer = 1024;
    int int_Copies = 1; // never stored: each start begins with one copy
    bool BurnProof = true;
    bool Eject = true;
    bool OPC = true;
    bool Finalize = false;
    bool Verify = false;
    bool bool_LowSpeed = false;
    bool bool_OptimalSpeed = false;
    // Window-level choices read with the burn settings.
    bool bool_Sleep = true;
    bool bool_SaveLog = true;
    bool bool_Confirm = true;

    // File dates: 0 each file's own, 1 the compilation date, 2 the custom dates.
    int int_Date = 0;
    QDateTime date_CustomCreated, date_CustomModified, date_CustomAccessed;

    // Boot.
    QString BootImage, Sectors, Segment, Bootmessage;
    bool AutoBoot = true;
    std::int16_t Emulation = 2, Bootplatform = 0;

    // ISO 9660 and UDF.
    bool AutoISO = true, AutoUDF = true, Depth = true, Ext = true;
    std::int16_t UDFVersion = 3, UDFPartition = 0;
    std::int16_t FileLength = 2, ISOFileSystem = 1;

    // Volume texts and the disc-name template.
    QString Abstr, App, Bibl, Copyr, DataPrep, Publisher, VolumeSet, SystemID;
    QString str_DiscTitle;
    bool MultiLabel = false;

    // Video conversion (media disc program).
    bool PAL = false;
    bool ResizeVideo = true;

    // Audio CD program.
    bool CDText = true;
    bool Unicode = false;
    int int_Pause = 0; // seconds before a new track, within 0 .. MaxPause
    static constexpr int MaxPause = 99;
    int Method = 1;
    bool Filename = false;
    bool TempTracks = false;
    bool Normalize = false;
    int Volume = 100;
};
