#pragma once
// System actions the main windows call after a job or on a command. Each
// goes through the UI seam (platform/uiseam.h), so tests see them recorded
// and shutdown never fires in a test. User-interface thread.
#include <QString>
#include <QStringList>

#include <functional>

// Flag values the callers pass (shutdown and force, as the programs use).
constexpr int EWX_SHUTDOWN = 1;
constexpr int EWX_FORCE = 4;

// Ends the session and powers off. Returns whether the request was
// accepted; when it was not, `Reason` (if given) says why. In test mode the
// system is never asked (Seam::shutdownSystem).
bool ShutdownWindows(int Flags, QString *Reason = nullptr);

// A drive as the system knows it: its device node and where its disc is
// mounted, both empty for a drive the system does not know (a virtual one).
struct DriveVolume
{
    QString device;
    QString mountPoint;
};
using DriveVolumeResolver = std::function<DriveVolume(QChar letter)>;
// Set once at start-up by the layer that knows the drives; without it a
// letter is handed on as it is.
void SetDriveVolumeResolver(DriveVolumeResolver resolver);

// Unmounts the volume of a drive. `Letter` is a drive letter ("E", "E:",
// "E:\"), mapped to the drive's mount point (nothing to do when its disc is
// not mounted), or a mount point or block device. Returns success; callers
// ignore failures.
bool DismountDrive(const QString &Letter);

// The local file names of the clipboard's file list (text/uri-list), in
// order, each whole however long. Empty when the clipboard holds none.
QStringList ClipboardFileNames();
