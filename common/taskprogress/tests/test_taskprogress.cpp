// Taskbar progress and the keep-awake switch, observed through what they
// send to the desktop seam.
#include "common/taskprogress/tsystemcritical.h"
#include "common/taskprogress/twin7taskprogressbar.h"

#include "platform/uiseamscript.h"

#include <QWidget>
#include <gtest/gtest.h>

using Action = Seam::Script::DesktopAction;

namespace {

// The taskbar calls since the last mark, as "s<state>" and "v<value>/<total>".
class TaskbarLog
{
public:
    // Returns the taskbar state and value calls recorded after the mark, and moves the mark past
    // every recorded action of any kind. The mark starts at zero, so the first call returns all
    // taskbar calls recorded so far.
    std::vector<std::string> since()
    {
        std::vector<std::string> out;
        const auto &all = Seam::Script::actions();
        for (size_t i = m_mark; i < all.size(); ++i) {
            if (all[i].kind == Action::TaskbarState)
                out.push_back("s" + std::to_string(all[i].value));
            else if (all[i].kind == Action::TaskbarValue)
                out.push_back("v" + std::to_string(all[i].value) + "/" + std::to_string(all[i].total));
        }
        m_mark = all.size();
        return out;
    }

private:
    size_t m_mark = 0;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(TaskProgress, CreatedHiddenAndClearedWhenDestroyed)
{
    QWidget window;
    TaskbarLog log;
    {
        TWin7TaskProgressBar bar(&window);
        // The constructor clears the button (s0) and sets the normal style (s2). It then hides the
        // bar because the bar starts invisible (s0), which leaves Style at tbpsNone.
        EXPECT_EQ(log.since(), (Calls{"s0", "s2", "s0"}));
        EXPECT_FALSE(bar.Visible());
        EXPECT_EQ(bar.Style(), tbpsNone);
        EXPECT_EQ(bar.Max(), 100);
        EXPECT_EQ(bar.Progress(), 10);
    }
    EXPECT_EQ(log.since(), (Calls{"s0"}));
}

TEST(TaskProgress, WritersSendWhatTheTaskbarShows)
{
    QWidget window;
    TWin7TaskProgressBar bar(&window);
    TaskbarLog log;
    // Discards the constructor's three calls.
    log.since();

    bar.setVisible(true);
    EXPECT_EQ(log.since(), (Calls{"s2"}));
    bar.setVisible(true); // already normal: nothing sent
    EXPECT_EQ(log.since(), Calls{});

    bar.setProgress(50);
    bar.setMax(200); // re-sends the value against the new total: a quarter
    EXPECT_EQ(log.since(), (Calls{"v50/100", "v50/200"}));
    bar.setMax(100);
    log.since();

    bar.setMarquee(true);
    bar.setProgress(60); // stored, not sent
    EXPECT_EQ(log.since(), (Calls{"s1"}));
    EXPECT_EQ(bar.Progress(), 60);
    bar.setMarquee(false);
    // Leaving marquee clears the state, sends the kept value, then shows the normal bar again
    // because the bar is visible.
    EXPECT_EQ(log.since(), (Calls{"s0", "v60/100", "s2"}));

    bar.setStyle(tbpsError);
    bar.setStyle(tbpsPaused);
    EXPECT_EQ(log.since(), (Calls{"s4", "s8"}));
    bar.setProgress(0);
    bar.setVisible(false);
    // Hiding sends state 0 whatever the current style.
    EXPECT_EQ(log.since(), (Calls{"v0/100", "s0"}));
}

TEST(TaskProgress, WithoutAWindowOnlyFieldsChange)
{
    TaskbarLog log;
    TWin7TaskProgressBar bar(nullptr);
    bar.setVisible(true);
    bar.setProgress(30);
    bar.setStyle(tbpsError);
    EXPECT_EQ(log.since(), Calls{});
    // Without a window the channel is never opened, so the setters send nothing; the getters still
    // report the stored style and visibility.
    EXPECT_FALSE(bar.glTaskBarInterface);
    EXPECT_EQ(bar.Style(), tbpsError);
    EXPECT_TRUE(bar.Visible());
}

TEST(SystemCriticalSwitch, SetsTheStateOnlyOnChangeAndEndsOff)
{
    {
        TSystemCritical critical;
        critical.setIsCritical(true);
        // The repeated true sends nothing, since setIsCritical acts only on a change.
        critical.setIsCritical(true);
        EXPECT_TRUE(critical.IsCritical());
        critical.setIsCritical(false);
        critical.setIsCritical(true);
        // Destroyed while on, as at program end during a job.
    }
    std::vector<qint64> states;
    for (const auto &a : Seam::Script::actions(Action::KeepAwake))
        states.push_back(a.value);
    // The last 0 comes from the destructor; the global SystemCritical is a separate instance and
    // stays off.
    EXPECT_EQ(states, (std::vector<qint64>{1, 0, 1, 0}));
    EXPECT_FALSE(SystemCritical.IsCritical());
}
