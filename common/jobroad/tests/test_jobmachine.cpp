// The job's table walked as the road walks it: every road from the command
// to the job's end, and the answers to a cancel in each state.
#include <gtest/gtest.h>

#include <vector>

#include "common/jobroad/jobmachine.h"

using namespace JobMachine;

namespace {

// A confirmed cancel counts from where it comes in the road, as the road
// remembers it.
State walk(const std::vector<Event> &events)
{
    State s = State::Idle;
    bool cancelled = false;
    for (Event e : events) {
        const auto next = Next(s, e, cancelled);
        EXPECT_TRUE(next.has_value()) << "no move from " << Name(s);
        if (!next)
            break;
        s = *next;
        if (e == Event::Start)
            cancelled = false;
        if (e == Event::CancelConfirmed)
            cancelled = true;
    }
    return s;
}

} // namespace

TEST(JobMachine, RoadsFromTheCommandToTheEnd)
{
    using E = Event;
    struct Case
    {
        const char *what;
        std::vector<Event> events;
        State end;
    };
    const E cancel = E::CancelConfirmed;
    const Case cases[] = {
        {"one copy burned", {E::Start, E::CheckPassed, E::Built, E::Finalizing, E::BurnSucceeded, E::WorkerEnded, E::LastCopyEnded},
         State::Done},
        {"verified", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded, E::VerifyStarted, E::VerifyEnded,
                      E::LastCopyEnded}, State::Done},
        {"two copies", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded, E::CopyEnded, E::CheckPassed, E::Built,
                        E::BurnSucceeded, E::WorkerEnded, E::LastCopyEnded}, State::Done},
        {"refused at the check", {E::Start, E::CheckRefused}, State::Failed},
        {"refused at a later copy's check", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded, E::CopyEnded,
                                             E::CheckRefused}, State::Failed},
        {"prepared on the worker", {E::Start, E::CheckPassed, E::PrepareStarted, E::Built, E::BurnSucceeded, E::WorkerEnded,
                                    E::LastCopyEnded}, State::Done},
        {"prepare failed", {E::Start, E::CheckPassed, E::PrepareStarted, E::BuildFailed, E::LastCopyFailed}, State::Failed},
        {"cancelled while prepared", {E::Start, E::CheckPassed, E::PrepareStarted, cancel, E::BuildFailed, E::LastCopyFailed},
         State::Cancelled},
        {"project failed", {E::Start, E::CheckPassed, E::BuildFailed, E::LastCopyFailed}, State::Failed},
        {"burn failed", {E::Start, E::CheckPassed, E::Built, E::BurnFailed, E::WorkerEnded, E::LastCopyFailed}, State::Failed},
        {"cancelled while built", {E::Start, E::CheckPassed, cancel, E::BuildFailed, E::LastCopyFailed}, State::Cancelled},
        {"cancelled while written", {E::Start, E::CheckPassed, E::Built, cancel, E::BurnFailed, E::WorkerEnded, E::LastCopyFailed},
         State::Cancelled},
        {"a cancel ends the job after its copy", {E::Start, E::CheckPassed, E::Built, cancel, E::BurnFailed, E::WorkerEnded,
                                                  E::CopyEnded}, State::Cancelled},
        // The engine had written everything when the abort came: the burn
        // succeeded, the job was cancelled all the same.
        {"cancelled after the last sector", {E::Start, E::CheckPassed, E::Built, cancel, E::BurnSucceeded, E::WorkerEnded,
                                              E::LastCopyEnded}, State::Cancelled},
        {"a worker that returned without a burn-done", {E::Start, E::CheckPassed, E::Built, E::Progress,
                                                        E::WorkerEnded, E::LastCopyFailed}, State::Failed},
        {"the read-back stopped", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded,
                                   E::VerifyStarted, cancel, E::VerifyEnded, E::LastCopyFailed}, State::Cancelled},
        // A stop during the check: nothing is built or written, whatever
        // the check found.
        {"stopped in the check of a disc it takes", {E::Start, cancel, E::CheckPassed}, State::Cancelled},
        {"stopped in the check of a disc it refuses", {E::Start, cancel, E::CheckRefused}, State::Cancelled},
        {"stopped in a later copy's check", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded,
                                             E::CopyEnded, cancel, E::CheckPassed}, State::Cancelled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const State end = walk(c.events);
        EXPECT_EQ(end, c.end) << Name(end);
        EXPECT_FALSE(Running(end));
        EXPECT_EQ(Next(end, Event::Advance, false), State::Idle);
    }
}

TEST(JobMachine, LateAndRepeatedEventsMoveNothing)
{
    // A second burn-done, a finalize after the end, a verification's end
    // without its start: the road does nothing with them.
    EXPECT_FALSE(Next(State::EndingCopy, Event::BurnSucceeded, false));
    EXPECT_FALSE(Next(State::Done, Event::Finalizing, false));
    EXPECT_FALSE(Next(State::EndingCopy, Event::VerifyEnded, false));
    EXPECT_FALSE(Next(State::Idle, Event::Built, false));
    EXPECT_FALSE(Next(State::Writing, Event::Start, false));
    EXPECT_FALSE(Next(State::Writing, Event::PrepareStarted, false));
    EXPECT_FALSE(Next(State::Idle, Event::PrepareStarted, false));
    // Progress only while the engine burns; none once it said it is done.
    EXPECT_EQ(Next(State::Writing, Event::Progress, false), State::Writing);
    EXPECT_EQ(Next(State::Closing, Event::Progress, false), State::Closing);
    EXPECT_FALSE(Next(State::Burned, Event::Progress, false));
    EXPECT_FALSE(Next(State::Building, Event::Progress, false));
    // A burn-done is the burn's end once: the next one, or a finalize after
    // it, is late. The copy goes on when the worker has returned.
    EXPECT_FALSE(Next(State::Burned, Event::BurnSucceeded, false));
    EXPECT_FALSE(Next(State::Burned, Event::Finalizing, false));
    EXPECT_FALSE(Next(State::EndingCopy, Event::WorkerEnded, false));
    // An aborted burn is not closed; a cancel is confirmed once.
    EXPECT_FALSE(Next(State::Writing, Event::Finalizing, true));
    EXPECT_FALSE(Next(State::Writing, Event::CancelConfirmed, true));
    EXPECT_EQ(Next(State::Writing, Event::CancelConfirmed, false), State::Writing);
}

TEST(JobMachine, CancelIsAnsweredInEveryState)
{
    using Stop = StopAnswer;
    struct Case
    {
        State state;
        CancelAnswer answer;
        // A stop asked for by the system: also in the check, where the
        // user's Cancel is not offered.
        StopAnswer stop;
        // A stop lets the job end on its own, with its own outcome.
        bool waits = false;
    };
    const Case cases[] = {
        {State::Idle, CancelAnswer::Nothing, Stop::Nothing},
        {State::Checking, CancelAnswer::Nothing, Stop::Cancel},
        {State::Building, CancelAnswer::Ask, Stop::Cancel},
        {State::Preparing, CancelAnswer::Ask, Stop::Cancel},
        {State::Writing, CancelAnswer::Ask, Stop::Cancel},
        // Everything is written: the engine closes the disc, and nothing is
        // cancelled any more.
        {State::Closing, CancelAnswer::Nothing, Stop::Nothing, true},
        {State::Burned, CancelAnswer::Nothing, Stop::Nothing, true},
        {State::Verifying, CancelAnswer::StopReadBack, Stop::StopReadBack},
        {State::EndingCopy, CancelAnswer::Nothing, Stop::Nothing, true},
        {State::BetweenCopies, CancelAnswer::Nothing, Stop::Cancel},
        {State::Done, CancelAnswer::Nothing, Stop::Nothing},
        {State::Failed, CancelAnswer::Nothing, Stop::Nothing},
        {State::Cancelled, CancelAnswer::Nothing, Stop::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Name(c.state));
        EXPECT_EQ(OnCancel(c.state, false), c.answer);
        EXPECT_EQ(OnStop(c.state, false), c.stop);
        // Once confirmed, a cancel is not asked for again.
        EXPECT_EQ(OnCancel(c.state, true), CancelAnswer::Nothing);
        EXPECT_EQ(OnStop(c.state, true), Stop::Nothing);
        // A Yes counts only where the question is asked and nothing ended
        // the job meanwhile.
        EXPECT_EQ(YesStillCancels(c.state, false), c.answer == CancelAnswer::Ask);
        EXPECT_FALSE(YesStillCancels(c.state, true));
        EXPECT_EQ(CancelOffered(c.state, false), c.answer != CancelAnswer::Nothing);
        EXPECT_FALSE(CancelOffered(c.state, true));
        EXPECT_EQ(DriveChangeAllowed(c.state), !Running(c.state));
        EXPECT_EQ(StopWaitsForEnd(c.state), c.waits);
    }
}
