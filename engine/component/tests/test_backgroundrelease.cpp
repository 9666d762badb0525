// What the component hands over is freed on another thread, and never later
// than the end of the component.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/component/backgroundrelease.h"
#include "engine/component/tfoxburnersdk.h"

using namespace corvanth::engine;

namespace {

// Counts its own destruction and records the thread it ran on; a delay slows the destructor, so
// the end of the scope has frees still pending.
struct Marked {
    std::atomic<int> *freed;
    std::thread::id *on;
    int delayMs = 0;
    ~Marked()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        *on = std::this_thread::get_id();
        ++*freed;
    }
};

} // namespace

TEST(BackgroundRelease, FreesOnItsOwnThreadAndWaitsForAllAtItsEnd)
{
    std::atomic<int> freed{0};
    std::thread::id on;
    {
        BackgroundRelease release;
        release.hand(std::unique_ptr<Marked>(new Marked{&freed, &on}));
        // The checks below need wait() to return only once the handed object is freed.
        release.wait();
        EXPECT_EQ(freed.load(), 1);
        EXPECT_NE(on, std::this_thread::get_id());
        // Handed over just before the end: the end waits for them.
        for (int i = 0; i < 3; ++i)
            release.hand(std::unique_ptr<Marked>(new Marked{&freed, &on, 30}));
        // An empty pointer is handed too and adds nothing, so the count after the scope is 1 + 3 =
        // 4.
        release.hand(std::unique_ptr<Marked>());
    }
    EXPECT_EQ(freed.load(), 4);
}

TEST(BackgroundRelease, ClearAllLeavesAnEmptyProjectAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    TFoxBurnerSDK sdk;
    sdk.SetProjectType(ptData);
    // A second round checks that the same folder and file can be added again once ClearAll has
    // emptied the project.
    for (int round = 0; round < 2; ++round) {
        sdk.CreateDir(QStringLiteral("d"), QStringLiteral("\\"));
        sdk.AddFile(f.fileName(), QStringLiteral("\\d"), QStringLiteral("a.txt"));
        ASSERT_EQ(sdk.LastError(), 0);
        EXPECT_EQ(sdk.LoadDirectory(QStringLiteral("\\d")).size(), 1);
        sdk.ClearAll();
        // The root must already be empty when ClearAll returns, even if the old tree is still
        // being freed elsewhere.
        EXPECT_TRUE(sdk.LoadDirectory(QStringLiteral("\\")).isEmpty());
        sdk.LoadDirectory(QStringLiteral("\\d"));
        EXPECT_NE(sdk.LastError(), 0) << "the folder went with the project";
    }
}
