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
// itself: it is remembered, and the state that notices it (the end of the
// build, the burn-done of an aborted burn) moves to Cancelled. An end of a
// copy after a cancel is the job's last.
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
    {State::Writing, Event::Finalizing, State::Closing},
    {State::Writing, Event::BurnSucceeded, State::EndingCopy},
    {State::Writing, Event::BurnFailed, State::EndingCopy},
    {State::Closing, Event::BurnSucceeded, State::EndingCopy},
    {State::Closing, Event::BurnFailed, State::EndingCopy},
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
        if (row.to == State::BetweenCopies && cancelled)
            return State::Cancelled;
        if ((row.to == State::Done || row.to == State::Failed) && row.event != Event::CheckRefused && cancelled)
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

CancelAnswer OnCancel(State state, bool cancelled)
{
    if (state == State::Verifying)
        return cancelled ? CancelAnswer::Nothing : CancelAnswer::StopReadBack;
    if (cancelled)
        return CancelAnswer::Nothing;
    // The check's dialogs are modal and answer for themselves; from the
    // log's header on the Cancel button is the job's.
    switch (state) {
    case State::Building:
    case State::Preparing:
    case State::Writing:
    case State::Closing:
        return CancelAnswer::Ask;
    default:
        return CancelAnswer::Nothing;
    }
}

bool YesStillCancels(State state, bool cancelled)
{
    return !cancelled && OnCancel(state, false) == CancelAnswer::Ask;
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
