#pragma once
// The drives of the engine as the system knows them: a real drive's device
// node and where the system has mounted its disc (from /proc/self/mountinfo),
// nothing for a virtual drive. Installed as the resolver DismountDrive maps
// letters with, and asked by the read-back check, which reads a mounted disc
// through its mount point. User-interface thread.
#include "platform/systemactions.h"

DriveVolume DriveVolumeOf(QChar letter);
// Makes DismountDrive map drive letters through DriveVolumeOf.
void InstallDriveVolumes();
