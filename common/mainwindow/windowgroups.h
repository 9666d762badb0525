#pragma once
// Values of the main window grouped by who writes them, so that a reader of
// `frm_Main->Drives.sdk_NoDisc` sees at once where it comes from.
// User-interface thread.
#include <QDateTime>
#include <QString>

#include <cstdint>

// What the shared drive dialogs (common/drives/) leave for their caller.
struct TDriveResults
{
    // The drive scan's failure text ("452": no drive found); empty when the
    // scan found drives.
    QString str_InitMessage;
    // The disc reading: no disc in the burn device, and its class (1 CD or
    // no disc, 2 DVD, 3 Blu-ray or HD DVD).
    bool sdk_NoDisc = true;
    int IsItDVD = 0;
    // Why the disc reading could not tell what the drive holds, when it was
    // not for want of a disc (another program holds the drive, a damaged
    // recorded state); already shown to the user. Empty otherwise.
    QString str_ReadError;
    // The insert-disc dialog was confirmed.
    bool ModalOK = false;
    // The error text of the last erase (empty: none), left by the engine's
    // erase-done event.
    QString str_EraseError;
};

// The compilation's totals, kept by the compilation window and its size
// meter; the engine options set the name-length limit for the prepare walk.
struct TCompilationTotals
{
    std::int64_t int_TotalSize = 0;
    std::int64_t int_TotalFolders = 0;
    std::int64_t int_TotalFiles = 0;
    int int_MaxChars = 127;
    // The compilation date (file dates choice 1), taken when the settings
    // are read.
    QDateTime date_Compilation;
};
