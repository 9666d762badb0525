#pragma once
// Where a job stands: the copy, the engine's last progress figures, the
// measured speed and the phase flags. Written only by the job road and the
// engine's event handlers of the main window (common/jobdisplay/); the
// progress view, the cancel command and the read-back check read it.
// User-interface thread.
#include <QString>

#include <cstdint>

struct TJobProgress
{
    // The copy being made (0 for the first); the job's end sets it to the
    // number of copies.
    int int_Copy = 0;
    // The window's caption before the job; the progress caption builds on it.
    QString str_SavedCaption;

    // Phases.
    bool bool_Burning = false;
    bool bool_Finalizing = false;
    bool bool_Verifying = false;
    // Cancel during the read-back: the walk and the file check stop.
    bool bool_StopVerify = false;
    // The Prepare dialog's outcome for this copy.
    bool bool_CancelPrepare = false;
    int int_PrepareErrors = 0;

    // The engine's last progress event.
    float sng_Percent = 0;
    float sng_DeviceBuffer = 0;
    double dbl_ImageSize = 0;
    double dbl_BytesWritten = 0;

    // The measured write speed: seconds since the measuring mark, the text
    // shown at the end, and the 1x unit of the medium in KB/s for the
    // display and for the write-speed list.
    int int_SpeedTicks = 0;
    QString str_SpeedText;
    std::int16_t int_DisplaySpeedUnit = 0;
    int int_WriteSpeedUnit = 0;

    // Files the read-back found unreadable, as the read-back counts them.
    int int_UnreadableFiles = 0;
};
