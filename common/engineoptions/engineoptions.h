#pragma once
// Hands a main window's burn settings (common/settings/burnsettings.h) to
// the option objects of the burning component, and decides the longest name
// the chosen file system takes (`Totals.int_MaxChars`, used by the prepare walk).
//
// The data disc program and the ISO maker differ only by the profile: the ISO
// maker has no burn settings (cache, finalize, underrun protection, power
// calibration) and gives boot compilations its UDF and Joliet / Rock Ridge
// choices too. Whatever ApplyOptions does not set keeps the value the
// component had.
//
// User-interface thread.
#include <QString>

#include <functional>

class QWidget;
class TFoxBurnerSDK;
class TMainWindowBase;
struct TBurnSettings;

struct EngineOptionsProfile
{
    // Cache size and the finalize, underrun-protection and OPC switches.
    bool burnSettings = true;
    // UDF options and the Joliet / Rock Ridge switches also for a boot
    // compilation (its image is ISO 9660, but the choice is kept).
    bool fileSystemsOnBoot = false;
    // File systems, ISO structure and volume texts: none for a program that
    // burns a finished image.
    bool fileSystems = true;
    // The volume texts without the file systems: the media discs, whose
    // file systems come with their compilation type.
    bool volumeTexts = false;
    // Every disc is closed whatever the settings say (a media disc is never
    // continued).
    bool finalizeAlways = false;
};

namespace EngineOptions {

inline constexpr EngineOptionsProfile DataDisc{true, false};
inline constexpr EngineOptionsProfile ImageMaker{false, true};
inline constexpr EngineOptionsProfile ImageBurner{true, false, false};
inline constexpr EngineOptionsProfile MediaDisc{true, false, false, true, true};

// The message for a boot compilation (`boot`) without automatic boot
// settings whose load segment or sector count is not a whole number; empty
// when the settings can be applied.
QString CheckBootNumbers(const TBurnSettings &settings, bool boot);

// Sets the engine's options from the burn settings; only called once
// CheckBootNumbers has passed.
void MapSettings(const TBurnSettings &settings, bool boot, TFoxBurnerSDK &sdk, const EngineOptionsProfile &profile);

// Applies the burn settings of `main` to `sdk` and sets main.Totals.int_MaxChars.
// A boot load segment or sector count that is not a whole number is reported
// before anything is changed, to `refuse` when given (a job refused by it),
// else in an error box owned by `owner`, and false is returned: the caller
// stops there, before any disc access.
bool ApplyOptions(TMainWindowBase &main, TFoxBurnerSDK &sdk, const EngineOptionsProfile &profile,
                  QWidget *owner, const std::function<void(const QString &)> &refuse = {});

// The name-length limit of the file system chosen in the file-system box
// (`fsIndex`: 0 UDF, 1 ISO, 2 ISO+UDF, other values count as ISO) for the
// engine state `sdk` holds now.
int MaxNameLength(int fsIndex, TFoxBurnerSDK &sdk);

} // namespace EngineOptions
