#pragma once
// Whether and how a new data compilation continues the data already on the
// disc in the drive. Written by the continuation offer of a new compilation
// and by the command line's import road; read by the burn, the erase
// command and the room test. Plain values.
#include <QString>

#include "engine/component/tfoxburnersdk.h"

struct SessionState
{
    // The user chose to continue a session.
    bool session_Yes = false;
    // The session continued: 0 for the single session of a one-session disc
    // or the data of an overwritable disc, else its number.
    int SessionToImport = 0;
    // The session was imported; the compilation continues it.
    bool SuccessImport = false;
    // The compilation holds items of the disc; the file system is fixed.
    bool Multisession = false;
    // The continued disc is overwritable.
    bool MultiDVD = false;
    // An appendable disc with data gets a new session without importing.
    bool NewSession = false;
    // Volume label of the imported session.
    QString str_MultiLabel;

    // Medium type codes whose last session may stay open for another one
    // (those rewritten in place are PreBurn::IsOverwritable).
    static bool Appendable(int code) { return TFoxBurnerSDK::MediumTraits(code).appendable; }
};
