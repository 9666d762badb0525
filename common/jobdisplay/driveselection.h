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

namespace DriveSelection {

struct FixedSpeeds
{
    int unit = 0;          // KB/s of 1x
    QStringList entries;   // fastest first
};
// The list without a disc, by the row of cb_Disc (-1: none selected).
FixedSpeeds FixedSpeedList(int discRow);

} // namespace DriveSelection
