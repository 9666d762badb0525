// Sources probed ahead of the walk: the same facts and refusals as AddFile's
// own probe, in step with the walk even where it asks for another path.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/component/sourceprobes.h"
#include "engine/component/tfoxburnersdk.h"

using namespace corvanth::engine;

namespace {

// Writes `size` bytes of 'p' to a file in the temporary folder and returns its path. The stream is
// a temporary, so it is closed and the file is complete before the path is returned. A size of 0
// gives an empty file.
std::string makeFile(const QTemporaryDir &dir, const std::string &name, std::size_t size)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'p');
    return path;
}

// Checks a probe done ahead against a fresh probe of the same path. Either both sizes succeed,
// with equal size and times, or both fail with the same code and text.
void expectSameFacts(const std::optional<SourceProbes::Facts> &ahead, const std::string &path)
{
    ASSERT_TRUE(ahead.has_value()) << path;
    const SourceProbes::Facts own = SourceProbes::probe(path);
    ASSERT_EQ(ahead->size.ok(), own.size.ok()) << path;
    if (own.size) {
        EXPECT_EQ(ahead->size.value(), own.size.value()) << path;
        EXPECT_EQ(ahead->modified, own.modified) << path;
        EXPECT_EQ(ahead->accessed, own.accessed) << path;
    } else {
        EXPECT_EQ(ahead->size.error().code, own.size.error().code) << path;
        EXPECT_EQ(ahead->size.error().text, own.size.error().text) << path;
    }
}

// The list as the walk gives it: one path per call.
SourceProbes::NextPath listOf(std::vector<std::string> paths)
{
    // The list and its cursor are held by shared pointers, so every copy of the returned callable
    // moves through one list. For example, three paths give three true calls and then false for
    // ever.
    auto list = std::make_shared<std::vector<std::string>>(std::move(paths));
    auto next = std::make_shared<std::size_t>(0);
    return [list, next](std::string &path) {
        if (*next >= list->size())
            return false;
        path = (*list)[(*next)++];
        return true;
    };
}

} // namespace

TEST(SourceProbes, GivesEveryPathTheFactsOfItsOwnProbe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Enough files for the threads to start, with a missing file, a folder
    // and (where the user is not root) an unreadable file among them.
    std::vector<std::string> paths;
    // File i holds i*7 bytes, so f0 is empty and f299 holds 2093 bytes.
    for (int i = 0; i < 300; ++i)
        paths.push_back(makeFile(dir, "f" + std::to_string(i), std::size_t(i * 7)));
    // The inserts are made in rising order, so paths[10] stays the missing file, paths[20] the
    // folder and paths[30] the locked file, out of 303 paths.
    paths.insert(paths.begin() + 10, dir.path().toStdString() + "/missing");
    paths.insert(paths.begin() + 20, dir.path().toStdString());
    const std::string locked = makeFile(dir, "locked", 5);
    // Mode 0 makes the file unreadable only to a user other than root, which is why the check
    // below tests the user.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    paths.insert(paths.begin() + 30, locked);

    SourceProbes probes(listOf(paths), 3);
    for (const std::string &path : paths)
        expectSameFacts(probes.take(path), path);
    // Once every path has been taken, any further take gets no facts, even for a path from the
    // list.
    EXPECT_FALSE(probes.take(paths.front()).has_value()) << "the list is used up";

    // A direct probe also refuses the missing file and the folder, so the facts compared above
    // include failures.
    EXPECT_FALSE(SourceProbes::probe(paths[10]).size.ok());
    EXPECT_FALSE(SourceProbes::probe(paths[20]).size.ok());
    if (::geteuid() != 0) {
        EXPECT_FALSE(SourceProbes::probe(locked).size.ok());
    }
}

TEST(SourceProbes, AnotherPathGetsNothingAndTheListMovesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string a = makeFile(dir, "a", 1), b = makeFile(dir, "b", 2), c = makeFile(dir, "c", 3);
    // The same order of results is expected with no threads, with one thread and with three.
    for (unsigned threads : {0u, 1u, 3u}) {
        SourceProbes probes(listOf({a, b, c}), threads);
        expectSameFacts(probes.take(a), a);
        // Asking for c while b is next gives nothing. The next take of c still gets its facts, so
        // b is passed over instead of holding up the list.
        EXPECT_FALSE(probes.take(c).has_value()) << "asked for c where b was expected";
        expectSameFacts(probes.take(c), c);
    }
}

TEST(SourceProbes, AddFileRefusesAsWithoutTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string good = makeFile(dir, "good.bin", 4096);
    const std::string gone = dir.path().toStdString() + "/gone.bin";
    const std::string other = makeFile(dir, "other.bin", 10);

    // Each run uses a new component and records each AddFile's error code and text, then the size
    // of the root listing.
    const auto run = [&](bool expect) {
        TFoxBurnerSDK sdk;
        sdk.SetProjectType(ptData);
        if (expect)
            sdk.ExpectSources(listOf({good, gone, other}));
        std::vector<std::pair<int, QString>> outcome;
        for (const std::string &path : {good, gone, other}) {
            sdk.AddFile(QString::fromStdString(path), QStringLiteral("\\"),
                        QString::fromStdString(path.substr(path.rfind('/') + 1)));
            outcome.emplace_back(sdk.LastError(), sdk.LastErrorText());
        }
        const QVector<TFileEntry> root = sdk.LoadDirectory(QStringLiteral("\\"));
        return std::make_pair(outcome, root.size());
    };
    const auto without = run(false);
    const auto with = run(true);
    EXPECT_EQ(with.first, without.first);
    EXPECT_EQ(with.second, without.second);
    // Without the list, good.bin is added, gone.bin is refused, and the root ends with two
    // entries.
    EXPECT_EQ(without.first[0].first, 0);
    EXPECT_NE(without.first[1].first, 0);
    EXPECT_EQ(without.second, 2);
}

TEST(SourceProbes, TheListIsReadAtMostAWindowAheadOfTheWalk)
{
    // A compilation of millions of files must not be copied whole: the
    // probes draw paths only as far as the walk has come plus a window.
    constexpr std::size_t total = 3 * SourceProbes::Window + 17;
    std::atomic<std::size_t> drawn{0};
    auto counted = [&drawn](std::string &path) {
        const std::size_t i = drawn.load();
        if (i >= total)
            return false;
        // Every path lies under a folder that does not exist, so each probe fails at once. `drawn`
        // counts how many paths the probes have asked for.
        path = "/nonexistent-corvanth-probe/" + std::to_string(i);
        drawn.store(i + 1);
        return true;
    };
    SourceProbes probes(counted, 3);
    for (std::size_t taken = 0; taken < total; ++taken) {
        // Every 1000 takes, the test waits up to 50×2 ms for the probes to draw up to `taken +
        // Window`. It then checks that they never drew beyond that point.
        if (taken % 1000 == 0) {
            // Give the threads time to run as far ahead as they may.
            for (int wait = 0; wait < 50 && drawn.load() < std::min(total, taken + SourceProbes::Window); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_LE(drawn.load(), taken + SourceProbes::Window) << "after " << taken << " taken";
        }
        const std::string path = "/nonexistent-corvanth-probe/" + std::to_string(taken);
        const std::optional<SourceProbes::Facts> facts = probes.take(path);
        ASSERT_TRUE(facts.has_value()) << path;
        EXPECT_FALSE(facts->size.ok());
    }
    EXPECT_FALSE(probes.take("/nonexistent-corvanth-probe/x").has_value()) << "the list is used up";
}
