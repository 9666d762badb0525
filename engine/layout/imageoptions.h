#pragma once
// Everything the file-system writers need to know about the image to build.
// Plain value, copied into the builder; any thread.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/project/civildatetime.h"

namespace corvanth::engine {

class ProjectNode;

enum class ImageKind {
    Iso9660,  // ISO 9660 (+ Joliet / Rock Ridge / El Torito by the flags below)
    Udf,      // UDF only
    IsoUdf,   // ISO 9660 + UDF bridge over the same file data
    VideoDvd, // DVD-Video: UDF 1.02 + ISO 9660 bridge, VIDEO_TS first
};

// Files above 4 GiB - 1 fail prepare() with errc::FileTooBigForIso at every
// level but Level3, which records them in several extents.
enum class IsoLevel {
    Level1, // 8.3 names, one extent per file
    Level2, // 31-character names, one extent per file
    Level3, // 31-character names, files of 4 GiB and more in several extents
    Romeo,  // long names (up to kRomeoNameLength bytes of printable ASCII), case kept, one extent per file
};

enum class UdfVersion { V102, V150, V200, V201, V250, V260 };
enum class UdfPartition { Physical, Virtual, Sparable };

enum class BootPlatform { X86, PowerPC, Mac };
enum class BootEmulation { None, Floppy12, Floppy144, Floppy288, HardDisk };

struct BootOptions {
    bool enabled = false;
    std::string imagePath;
    bool bootIndicator = true;
    std::string developerId;
    int loadSegment = 1984; // 0x7C0
    BootPlatform platform = BootPlatform::X86;
    int sectorCount = 1;
    BootEmulation emulation = BootEmulation::Floppy144;
};

// The eight text fields of the ISO 9660 volume descriptors, as given; the
// writers cut each one to its field.
struct IsoVolumeTexts {
    std::string systemId;        // 32
    std::string volumeSetId;     // 128
    std::string publisherId;     // 128
    std::string dataPreparerId;  // 128
    std::string applicationId;   // 128
    std::string copyrightFileId; // 37
    std::string abstractFileId;  // 37
    std::string biblioFileId;    // 37
};

struct ImageOptions {
    ImageKind kind = ImageKind::Iso9660;

    IsoLevel isoLevel = IsoLevel::Level1;
    bool joliet = true;
    bool rockRidge = false;
    bool addSuffix = false;            // ";1" after ISO 9660 file names
    // Deeper than 8 folder levels in the ISO 9660 tree. When false, a deeper
    // project fails prepare() with errc::TreeTooDeep, except with Rock Ridge,
    // where deep folders are relocated (POSIX readers see them in place).
    bool allowManyDirectories = false;
    bool allowLongIsoNames = false;    // up to 37 characters at levels 2/3
    bool allowLowercaseNames = false;  // keep lower case in ISO 9660 names

    IsoVolumeTexts texts;
    std::string volumeLabel; // fitted to each file system's field
    // Creation date of the volume descriptors; when unset, now.
    bool hasVolumeTime = false;
    CivilDateTime volumeTime;

    BootOptions boot;

    UdfVersion udfVersion = UdfVersion::V102;
    UdfPartition udfPartition = UdfPartition::Physical;
    bool avchd = false;

    // Where a new file's data goes: the block to start it at, given the first
    // free one (never below it; the gap is zero-filled). Media formats whose
    // navigation files record where other files start (DVD-Video) place
    // their files with it. Empty: right after the file before.
    std::function<std::uint64_t(const ProjectNode &file, std::uint64_t firstFree)> placeFile;

    // First LBA of the session on the medium; every address the writers record
    // is absolute. 0 for a first session or an image file.
    std::uint64_t sessionStartLba = 0;

    bool hasIso9660() const { return kind != ImageKind::Udf; }
    bool hasUdf() const { return kind != ImageKind::Iso9660; }
};

// Longest ISO 9660 name (bytes, without ";1") written at level Romeo.
inline constexpr int kRomeoNameLength = 128;

} // namespace corvanth::engine
