// The job's table walked as the road walks it: every road from the command
// to the job's end, and the answers to a cancel in each state.
#include <gtest/gtest.h>

#include <vector>

#include "common/jobroad/jobmachine.h"

using namespace JobMachine;

namespace {

State walk(const std::vector<Event> &events, bool cancelled = false)
{
    State s = State::Idle;
    for (Event e : events) {
        const auto next = Next(s, e, cancelled);
        EXPECT_TRUE(next.has_value()) << "no move from " << Name(s);
        if (!next)
            break;
        s = *next;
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
        bool cancelled;
        State end;
    };
    const Case cases[] = {
        {"one copy burned", {E::Start, E::CheckPassed, E::Built, E::Finalizing, E::BurnSucceeded, E::WorkerEnded, E::LastCopyEnded},
         false, State::Done},
        {"verified", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded, E::VerifyStarted, E::VerifyEnded,
                      E::LastCopyEnded}, false, State::Done},
        {"two copies", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded, E::CopyEnded, E::CheckPassed, E::Built,
                        E::BurnSucceeded, E::WorkerEnded, E::LastCopyEnded}, false, State::Done},
        {"refused at the check", {E::Start, E::CheckRefused}, false, State::Failed},
        {"refused at a later copy's check", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded, E::CopyEnded,
                                             E::CheckRefused}, false, State::Failed},
        {"prepared on the worker", {E::Start, E::CheckPassed, E::PrepareStarted, E::Built, E::BurnSucceeded, E::WorkerEnded,
                                    E::LastCopyEnded}, false, State::Done},
        {"prepare failed", {E::Start, E::CheckPassed, E::PrepareStarted, E::BuildFailed, E::LastCopyFailed}, false,
         State::Failed},
        {"cancelled while prepared", {E::Start, E::CheckPassed, E::PrepareStarted, E::BuildFailed, E::LastCopyFailed},
         true, State::Cancelled},
        {"project failed", {E::Start, E::CheckPassed, E::BuildFailed, E::LastCopyFailed}, false, State::Failed},
        {"burn failed", {E::Start, E::CheckPassed, E::Built, E::BurnFailed, E::WorkerEnded, E::LastCopyFailed}, false, State::Failed},
        {"cancelled while built", {E::Start, E::CheckPassed, E::BuildFailed, E::LastCopyFailed}, true,
         State::Cancelled},
        {"cancelled while written", {E::Start, E::CheckPassed, E::Built, E::BurnFailed, E::WorkerEnded, E::LastCopyFailed}, true,
         State::Cancelled},
        {"a cancel ends the job after its copy", {E::Start, E::CheckPassed, E::Built, E::BurnFailed, E::WorkerEnded, E::CopyEnded},
         true, State::Cancelled},
        // The engine had written everything when the abort came: the burn
        // succeeded, the job was cancelled all the same.
        {"cancelled after the last sector", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded,
                                              E::LastCopyEnded}, true, State::Cancelled},
        {"a worker that returned without a burn-done", {E::Start, E::CheckPassed, E::Built, E::Progress,
                                                        E::WorkerEnded, E::LastCopyFailed}, false, State::Failed},
        {"the read-back stopped", {E::Start, E::CheckPassed, E::Built, E::BurnSucceeded, E::WorkerEnded,
                                   E::VerifyStarted, E::VerifyEnded, E::LastCopyFailed}, true, State::Cancelled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const State end = walk(c.events, c.cancelled);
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
    struct Case
    {
        State state;
        CancelAnswer answer;
    };
    const Case cases[] = {
        {State::Idle, CancelAnswer::Nothing},        {State::Checking, CancelAnswer::Nothing},
        {State::Building, CancelAnswer::Ask},        {State::Preparing, CancelAnswer::Ask},
        {State::Writing, CancelAnswer::Ask},
        // Everything is written: the engine closes the disc, and nothing is
        // cancelled any more.
        {State::Closing, CancelAnswer::Nothing},     {State::Burned, CancelAnswer::Nothing},
        {State::Verifying, CancelAnswer::StopReadBack},
        {State::EndingCopy, CancelAnswer::Nothing},  {State::BetweenCopies, CancelAnswer::Nothing},
        {State::Done, CancelAnswer::Nothing},        {State::Failed, CancelAnswer::Nothing},
        {State::Cancelled, CancelAnswer::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Name(c.state));
        EXPECT_EQ(OnCancel(c.state, false), c.answer);
        // Once confirmed, a cancel is not asked for again.
        EXPECT_EQ(OnCancel(c.state, true), CancelAnswer::Nothing);
        // A Yes counts only where the question is asked and nothing ended
        // the job meanwhile.
        EXPECT_EQ(YesStillCancels(c.state, false), c.answer == CancelAnswer::Ask);
        EXPECT_FALSE(YesStillCancels(c.state, true));
        EXPECT_EQ(CancelOffered(c.state, false), c.answer != CancelAnswer::Nothing);
        EXPECT_FALSE(CancelOffered(c.state, true));
        EXPECT_EQ(DriveChangeAllowed(c.state), !Running(c.state));
    }
}
