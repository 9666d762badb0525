#pragma once
// For tests of whole program windows: every start-up scans the drives and
// reads the disc, each in a self-closing dialog. This lets every such run
// go on by itself for the rest of the test, wherever it falls among the
// prompts a test queues. Call it after the script was reset (SetUp).
#include <QString>

#include "platform/uiseamstate.h"

inline void LetDriveDialogsRun()
{
    for (const char *name : {"frm_Init", "frm_ReadDisc"}) {
        Seam::detail::Answer a;
        a.kind = Seam::detail::Answer::Dialog;
        a.match = QString::fromLatin1(name);
        a.keepRunning = true;
        a.times = -1;
        Seam::detail::state().standing.push_back(std::move(a));
    }
}
