#pragma once
// Drive and write-speed selection of the main windows: choosing a drive
// makes it the engine's burn device, reads the disc in it and rebuilds the
// write-speed list (from the engine for a disc in the drive, else a fixed
// list for the chosen disc size); choosing a speed passes it to the engine.
// The main window's methods of the same names call these.
// User-interface thread only.
#include <QString>
#include <QStringList>

class TMainWindowBase;

namespace DriveSelection {

struct FixedSpeeds
{
    int unit = 0;          // KB/s of 1x
    QStringList entries;   // fastest first
};
// The list without a disc, by the row of cb_Disc (-1: none selected).
FixedSpeeds FixedSpeedList(int discRow);

void cb_DriveChange(TMainWindowBase &f);
void cb_WriteSpeedChange(TMainWindowBase &f);
QString DiscType(const TMainWindowBase &f);
// Reads the disc in the current burn device and shows the disc information.
void btn_InfoClick(TMainWindowBase &f);

} // namespace DriveSelection
