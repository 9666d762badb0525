#include "common/jobroad/jobmachine.h"

namespace JobMachine {

namespace {

struct Row
{
    State from;
    Event event;
    State to;
};

// Every move a job can make. A confirmed cancel does not move the job by
// itself: it is taken where a cancel is offered and remembered, and the
// step that notices it (the end of the build or of the Prepare, the end of
// an aborted burn, the end of a stopped read-back) ends the copy; the end
// of a copy after a cancel is the job's last and leads to Cancelled, whatever
// the burn reported. A cancel during the check (only a stop asked for by the
// system confirms one there) ends the job as cancelled when the check ends,
// whatever it found. While the engine closes the track or session nothing is
// cancelled: everything is written, and an abort could only leave the disc
// unreadable.
constexpr Row Table[] = {
    {State::Idle, Event::Start, State::Checking},
    {State::Done, Event::Start, State::Checking},
    {State::Failed, Event::Start, State::Checking},
    {State::Cancelled, Event::Start, State::Checking},
    {State::Checking, Event::CheckPassed, State::Building},
    {State::Checking, Event::CheckRefused, State::Failed},
    {State::BetweenCopies, Event::CheckPassed, State::Building},
    {State::BetweenCopies, Event::CheckRefused, State::Failed},
    {State::Building, Event::Built, State::Writing},
    {State::Building, Event::BuildFailed, State::EndingCopy},
    {State::Building, Event::PrepareStarted, State::Preparing},
    {State::Preparing, Event::Built, State::Writing},
    {State::Preparing, Event::BuildFailed, State::EndingCopy},
    {State::Checking, Event::CancelConfirmed, State::Checking},
    {State::BetweenCopies, Event::CancelConfirmed, State::BetweenCopies},
    {State::Building, Event::CancelConfirmed, State::Building},
    {State::Preparing, Event::CancelConfirmed, State::Preparing},
    {State::Writing, Event::CancelConfirmed, State::Writing},
    {State::Verifying, Event::CancelConfirmed, State::Verifying},
    {State::Writing, Event::Progress, State::Writing},
    {State::Closing, Event::Progress, State::Closing},
    {State::Writing, Event::Finalizing, State::Closing},
    // The engine's burn-done, then its worker's return: the copy goes on
    // once nothing of its burn is left on the worker, so that no end of an
    // earlier worker can reach a later copy.
    {State::Writing, Event::BurnSucceeded, State::Burned},
    {State::Writing, Event::BurnFailed, State::Burned},
    {State::Closing, Event::BurnSucceeded, State::Burned},
    {State::Closing, Event::BurnFailed, State::Burned},
    {State::Burned, Event::WorkerEnded, State::EndingCopy},
    // A worker that returned without a burn-done ended the burn as failed.
    {State::Writing, Event::WorkerEnded, State::EndingCopy},
    {State::Closing, Event::WorkerEnded, State::EndingCopy},
    {State::EndingCopy, Event::VerifyStarted, State::Verifying},
    {State::Verifying, Event::VerifyEnded, State::EndingCopy},
    {State::EndingCopy, Event::CopyEnded, State::BetweenCopies},
    {State::EndingCopy, Event::LastCopyEnded, State::Done},
    {State::EndingCopy, Event::LastCopyFailed, State::Failed},
    {State::BetweenCopies, Event::LastCopyFailed, State::Failed},
    // A refused disc of a later copy counts as that copy's end.
    {State::BetweenCopies, Event::LastCopyEnded, State::Done},
    {State::BetweenCopies, Event::CopyEnded, State::BetweenCopies},
    {State::Done, Event::Advance, State::Idle},
    {State::Failed, Event::Advance, State::Idle},
    {State::Cancelled, Event::Advance, State::Idle},
};

} // namespace

std::optional<State> Next(State from, Event event, bool cancelled)
{
    for (const Row &row : Table) {
        if (row.from != from || row.event != event)
            continue;
        // A cancelled burn is not closed: the finalize of an abort that came
        // too late is not shown, and a second cancel is no cancel.
        if (cancelled && (event == Event::Finalizing || event == Event::CancelConfirmed))
            return std::nullopt;
        if (row.to == State::BetweenCopies && cancelled)
            return State::Cancelled;
        if (cancelled && (row.to == State::Done || row.to == State::Failed || row.event == Event::CheckPassed))
            return State::Cancelled;
        return row.to;
    }
    return std::nullopt;
}

bool Running(State state)
{
    switch (state) {
    case State::Idle:
    case State::Done:
    case State::Failed:
    case State::Cancelled:
        return false;
    default:
        return true;
    }
}

bool Burning(State state)
{
    return state == State::Writing || state == State::Closing;
}

CancelAnswer OnCancel(State state, bool cancelled)
{
    // The check's dialogs are modal and answer for themselves; from the
    // log's header on the Cancel button is the job's, exactly where the
    // table takes a confirmed cancel.
    if (state == State::Checking || state == State::BetweenCopies || !Next(state, Event::CancelConfirmed, cancelled))
        return CancelAnswer::Nothing;
    return state == State::Verifying ? CancelAnswer::StopReadBack : CancelAnswer::Ask;
}

StopAnswer OnStop(State state, bool cancelled)
{
    if (!Next(state, Event::CancelConfirmed, cancelled))
        return StopAnswer::Nothing;
    return state == State::Verifying ? StopAnswer::StopReadBack : StopAnswer::Cancel;
}

bool CancelOffered(State state, bool cancelled)
{
    return OnCancel(state, cancelled) != CancelAnswer::Nothing;
}

bool YesStillCancels(State state, bool cancelled)
{
    return !cancelled && OnCancel(state, false) == CancelAnswer::Ask;
}

bool StopWaitsForEnd(State state)
{
    // A job under way whose state takes no cancel: the table's rows say
    // where that is (the disc being closed and the end of the copy after it).
    return Running(state) && OnStop(state, false) == StopAnswer::Nothing;
}

bool DriveChangeAllowed(State state)
{
    return !Running(state);
}

const char *Name(State state)
{
    switch (state) {
    case State::Idle: return "idle";
    case State::Checking: return "checking";
    case State::Building: return "building";
    case State::Preparing: return "preparing";
    case State::Writing: return "writing";
    case State::Closing: return "closing";
    case State::Burned: return "burned";
    case State::Verifying: return "verifying";
    case State::EndingCopy: return "ending the copy";
    case State::BetweenCopies: return "between copies";
    case State::Done: return "done";
    case State::Failed: return "failed";
    case State::Cancelled: return "cancelled";
    }
    return "?";
}

} // namespace JobMachine
