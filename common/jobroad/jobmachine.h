#pragma once
// The life of one job as a state machine: its states, the events that move
// between them, and how a cancel, a close request or a drive change is
// answered in each state. Every program's road walks this one table
// (TJobRoad fires the events; its hooks do the work of a state), so where a
// late answer, a cancel before Prepare or a close during a question is
// decided can be read here, in one place.
//
// Pure: no Qt widgets, no engine. tests/test_jobmachine.cpp walks the table.
#include <optional>

namespace JobMachine {

enum class State {
    Idle,          // no job: the compilation view
    Checking,      // the pre-burn check of a copy (disc questions, dialogs)
    Building,      // the copy's log header, the work before it (conversion), the project
    Preparing,     // the project's slow Prepare on the burn worker (the audio tracks); its end arrives as an event
    Writing,       // the burn worker runs
    Closing,       // the engine closes the track or session (finalize event)
    Burned,        // the engine reported the burn's end; its worker returns
    Verifying,     // the read-back of the written disc; its end arrives as an event
    EndingCopy,    // the burn (or the read-back) ended: the timed end of the copy
    BetweenCopies, // a copy ended, the next one is checked
    Done,          // the job's last copy succeeded: process view until Advance
    Failed,        // the job ended without success
    Cancelled,     // the job ended by the user's confirmed cancel
};

enum class Event {
    Start,           // the job's command
    CheckPassed,     // the disc takes the copy
    CheckRefused,    // the check ended the job (the user gave up, a refusal)
    PrepareStarted,  // the project's Prepare went to the burn worker
    Built,           // the project is prepared: the worker starts
    BuildFailed,     // the project or the work before it failed
    CancelConfirmed, // the user said Yes to the cancel question (or stopped the read-back), or the system asked the program to stop
    Progress,        // the engine's progress event
    Finalizing,      // the engine's finalize event
    BurnSucceeded,   // the engine's burn-done without an error
    BurnFailed,      // the engine's burn-done with an error (an abort too)
    WorkerEnded,     // the burn worker returned (after the burn-done, or without one)
    VerifyStarted,   // the verification timer fired
    VerifyEnded,     // the read-back reported its end
    CopyEnded,       // FinishProcess, a further copy follows
    LastCopyEnded,   // FinishProcess of the last copy, which succeeded
    LastCopyFailed,  // FinishProcess of the last copy, which did not
    Advance,         // back to the compilation
};

// The state an event leads to; none when the event means nothing there
// (a late engine event, a second end, a second cancel): the road then does
// nothing. `cancelled`: a cancel was confirmed earlier in the job.
std::optional<State> Next(State from, Event event, bool cancelled);

// Whether a job is under way: a close is refused and the drive stays.
bool Running(State state);

// Whether the engine's burn of the copy is under way (its progress counts).
bool Burning(State state);

// What a press of Cancel (or a close request, which asks the same) does.
enum class CancelAnswer {
    Nothing,        // no job, or a cancel was already confirmed
    StopReadBack,   // the read-back stops at once, without a question
    Ask,            // "Are you sure you want to cancel?"
};
CancelAnswer OnCancel(State state, bool cancelled);

// What a stop asked for by the system (a signal) does: the read-back stops;
// elsewhere, wherever the table takes a cancel, the stop is a confirmed
// cancel without a question, also in the check of a copy, where the user's
// Cancel is not offered. A job whose disc is being closed is let end.
enum class StopAnswer {
    Nothing,      // no job, or nothing left to cancel
    StopReadBack, // as the read-back's Cancel
    Cancel,       // a confirmed cancel
};
StopAnswer OnStop(State state, bool cancelled);

// Whether the Cancel button is offered: whenever a press would do something.
bool CancelOffered(State state, bool cancelled);

// Whether a Yes given to the cancel question still cancels: the job may have
// ended (or been cancelled) while the question was open.
bool YesStillCancels(State state, bool cancelled);

// Whether a stop signal that comes in a state lets the job end on its own
// and the run then ends with the job's outcome: where a job runs and the
// table takes no cancel, that is where everything is written and the disc
// is being closed (an abort could only spoil it) and the end of the copy
// after it. What the job would still start after that end (a
// verification, a further copy) the stop takes as a cancel.
bool StopWaitsForEnd(State state);

// What a change of the drive chosen does while a job is in a state: a job
// keeps its drive until it has ended.
bool DriveChangeAllowed(State state);

// The names, for the log of a test and for ARCHITECTURE.md's table.
const char *Name(State state);

} // namespace JobMachine
