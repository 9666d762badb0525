#pragma once
// Drive and write-speed selection of the main windows: choosing a drive
// makes it the engine's burn device, reads the disc in it and rebuilds the
// write-speed list (from the engine for a disc in the drive, else a fixed
// list for the chosen disc size); choosing a speed passes it to the engine.
// These are methods of TMainWindowBase (cb_DriveChange, cb_WriteSpeedChange,
// DiscType, btn_RefreshClick, btn_InfoClick, defined in driveselection.cpp);
// this header holds the fixed lists. User-interface thread only.
#include <QString>
#include <QStringList>

#include "common/jobdisplay/speedsteps.h"

class TFoxBurnerSDK;
struct TMediumInfo;

namespace DriveSelection {

struct FixedSpeeds
{
    int unit = 0;          // KB/s of 1x
    QStringList entries;   // fastest first
};
// The list without a disc, by the row of cb_Disc (-1: none selected).
FixedSpeeds FixedSpeedList(int discRow);

// The list for the disc in the burn device, from the drive's maximum down;
// the engine's burn speed stays at the last speed tried.
SpeedSteps DiscSpeeds(TFoxBurnerSDK &sdk);

// The medium's type with the layer marks of large Blu-ray discs (" DL" from
// 50 GB, then also " XL" from 100 GB), and "DVD-RW" for every DVD-RW mode.
QString LayeredDiscType(const TMediumInfo &medium);

} // namespace DriveSelection
