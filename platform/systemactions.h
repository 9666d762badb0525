#pragma once
// System actions the main windows call after a job or on a command. Each
// goes through the UI seam (platform/uiseam.h), so tests see them recorded
// and shutdown never fires in a test. User-interface thread.
#include <QString>
#include <QStringList>

// Flag values the callers pass (shutdown and force, as the programs use).
constexpr int EWX_SHUTDOWN = 1;
constexpr int EWX_FORCE = 4;

// Ends the session and powers off. Returns whether the request was
// accepted; refused (false) in test mode.
bool ShutdownWindows(int Flags);

// Unmounts the volume of a drive (`Letter`: its mount point or block
// device). Returns success; callers ignore failures.
bool DismountDrive(const QString &Letter);

// The local file names of the clipboard's file list (text/uri-list), in
// order, each whole however long. Empty when the clipboard holds none.
QStringList ClipboardFileNames();
