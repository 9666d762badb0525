// The arrangement handler is given the entries of the very nodes it
// compares, in the layout's in-order check and in its sort, and the check
// builds each entry once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/component/arrangemententries.h"
#include "engine/project/projectnode.h"

using namespace corvanth::engine;

namespace {

struct Files {
    std::vector<std::unique_ptr<ProjectNode>> owned;
    std::vector<const ProjectNode *> order;
    int builds = 0;

    explicit Files(const std::vector<int> &priorities)
    {
        for (std::size_t i = 0; i < priorities.size(); ++i) {
            owned.push_back(std::make_unique<ProjectNode>(ProjectNode::Kind::File, "f" + std::to_string(i)));
            owned.back()->userParam = priorities[i];
            order.push_back(owned.back().get());
        }
    }

    ArrangementEntries entries()
    {
        return ArrangementEntries([this](const ProjectNode &node) {
            ++builds;
            TFileEntry e;
            e.FileName = QString::fromStdString(node.name());
            e.UserParam = node.userParam;
            return e;
        });
    }
};

// Higher priority first, as the programs' handler orders; every comparison
// checks that each entry is its node's.
auto comparing(ArrangementEntries &entries, bool &mismatch)
{
    return [&entries, &mismatch](const ProjectNode *a, const ProjectNode *b) {
        const auto [ea, eb] = entries.pair(*a, *b);
        if (ea.FileName != QString::fromStdString(a->name()) || eb.FileName != QString::fromStdString(b->name()))
            mismatch = true;
        return ea.UserParam > eb.UserParam;
    };
}

} // namespace

TEST(ArrangementEntries, TheInOrderCheckBuildsEachEntryOnce)
{
    Files files({100, 75, 75, 50, 50, 50, 25, 0, 0});
    ArrangementEntries entries = files.entries();
    bool mismatch = false;
    EXPECT_TRUE(std::is_sorted(files.order.begin(), files.order.end(), comparing(entries, mismatch)));
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(files.builds, int(files.order.size()));
}

TEST(ArrangementEntries, ASortAfterTheCheckGetsTheRightEntriesAndOrder)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        std::vector<int> priorities(300);
        for (int &p : priorities)
            p = std::vector<int>{0, 25, 50, 75, 100}[random() % 5];
        // A sorted start, so that the check runs a while before it finds the
        // first file out of order.
        std::sort(priorities.begin(), priorities.begin() + 150, std::greater<>());
        Files files(priorities);
        ArrangementEntries entries = files.entries();
        bool mismatch = false;
        auto before = comparing(entries, mismatch);
        ASSERT_FALSE(std::is_sorted(files.order.begin(), files.order.end(), before));
        std::stable_sort(files.order.begin(), files.order.end(), before);
        EXPECT_FALSE(mismatch) << "seed " << seed;
        EXPECT_TRUE(std::is_sorted(files.order.begin(), files.order.end(),
                                   [](const ProjectNode *a, const ProjectNode *b) { return a->userParam > b->userParam; }));
        // Equal priorities keep their walk order.
        for (std::size_t i = 1; i < files.order.size(); ++i) {
            if (files.order[i - 1]->userParam == files.order[i]->userParam) {
                EXPECT_LT(std::stoi(files.order[i - 1]->name().substr(1)), std::stoi(files.order[i]->name().substr(1)));
            }
        }
        // Each file built once in the check and at most once more in the sort.
        EXPECT_LE(files.builds, 2 * int(files.order.size()));
    }
}
