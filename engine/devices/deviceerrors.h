#pragma once
// Error codes of the devices and the component, beside the ones the layers
// below produce (errc in engine/base/result.h: 9, 145, 175, ...). The
// programs react to 9, 145 and 175 by number; every other code is shown only
// together with its text, so these just need to be distinct.

#include "engine/base/result.h"

namespace corvanth::engine {

namespace derr {
inline constexpr int NotActive = 401;          // the component is not active
inline constexpr int InvalidDevice = 402;      // no device with that number
inline constexpr int NoMedium = 403;           // empty tray or tray open
inline constexpr int MediumNotWritable = 404;  // pressed, closed or damaged medium
inline constexpr int MediumNotErasable = 405;  // not a rewritable medium
inline constexpr int DeviceBusy = 406;         // another process writes the drive
inline constexpr int TrayLocked = 407;         // eject refused while the tray is locked
inline constexpr int NotPrepared = 408;        // Burn without a successful Prepare
inline constexpr int Aborted = errc::Canceled; // stopped by Abort: one code at every layer
inline constexpr int WriteFailed = errc::DeviceWriteFailed; // the device failed while writing
inline constexpr int ReadFailed = 411;         // the medium could not be read
inline constexpr int NothingToClose = 412;     // no open session on the medium
inline constexpr int NotSupportedYet = 413;    // a job kind this engine does not do yet
inline constexpr int ImagePathNotSet = 414;    // image writer without a file name
inline constexpr int InvalidArgument = 415;
inline constexpr int ActivationFailed = 416;
inline constexpr int DeviceListFailed = 417;
inline constexpr int Internal = 418;           // an unexpected failure below the component
inline constexpr int NoFileSystem = 419;       // the session holds no readable file system
inline constexpr int BadState = 420;           // a recorder state file could not be read or written
} // namespace derr

} // namespace corvanth::engine
