#pragma once
// What a job shows of its progress: the copy, the engine's last progress
// figures and the measured speed. Where the job stands is its road's state
// (common/jobroad/jobmachine.h), not a flag here. Written only by the job
// road (and the Prepare dialog's outcome by that dialog); the progress view
// reads it. User-interface thread.
#include <QString>

#include <cstdint>

struct TJobProgress
{
    // The copy being made (0 for the first); the job's end sets it to the
    // number of copies.
    int int_Copy = 0;
    // The window's caption before the job; the progress caption builds on it.
    QString str_SavedCaption;

    // The verification program's Cancel: its read-back stops.
    bool bool_StopVerify = false;
    // The Prepare dialog's outcome for this copy.
    bool bool_CancelPrepare = false;
    int int_PrepareErrors = 0;

    // The engine's last progress event.
    float sng_Percent = 0;
    float sng_DeviceBuffer = 0;
    double dbl_ImageSize = 0;
    double dbl_BytesWritten = 0;

    // The speed: seconds since the measuring mark (for the remaining time),
    // the average write speed the footer gives (the job start's speed until
    // the burn's end measures it), and the 1x unit of the medium in KB/s
    // for the display and for the write-speed list.
    int int_SpeedTicks = 0;
    QString str_SpeedText;
    std::int16_t int_DisplaySpeedUnit = 0;
    int int_WriteSpeedUnit = 0;

    // Files the read-back found unreadable, as the read-back counts them.
    int int_UnreadableFiles = 0;
};
