// One cancel token stops an image in every phase: before the layout, inside
// the arrangement sort of the first pass, and in the writers of the second.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;

namespace {

// `count` small files in folders of a hundred.
void addManyFiles(ProjectTree &tree, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string folder = "d" + std::to_string(i / 100);
        if (i % 100 == 0) {
            EXPECT_TRUE(tree.createDir(folder, "\\").ok());
        }
        EXPECT_TRUE(tree.addFile("\\" + folder, "f" + std::to_string(i), fakes::text(std::string(100 + i % 3000, 'x'))).ok());
    }
}

std::vector<ImageOptions> everyKind()
{
    ImageOptions iso;
    ImageOptions udf;
    udf.kind = ImageKind::Udf;
    ImageOptions bridge;
    bridge.kind = ImageKind::IsoUdf;
    return {iso, udf, bridge};
}

} // namespace

// The arrangement comparison is the program's code and may be slow; a cancel
// raised while the sort runs ends it at the next comparison instead of after
// the whole sort.
TEST(ImageCancel, ACancelDuringTheArrangementSortEndsThePrepare)
{
    ProjectTree tree;
    addManyFiles(tree, 3000);
    for (const ImageOptions &o : everyKind()) {
        std::atomic<bool> cancel{false};
        long calls = 0;
        ArrangementOrder slowOrder = [&](const ProjectNode &a, const ProjectNode &b) {
            if (++calls == 100)
                cancel = true; // the user's Cancel, seen by the next check
            return a.userParam > b.userParam;
        };
        ImageBuilder builder(tree, o, slowOrder, CancelToken(&cancel));
        auto r = builder.prepare();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, errc::Canceled);
        // A whole stable sort of 3000 files takes over 20,000 comparisons.
        EXPECT_EQ(calls, 100);
        EXPECT_EQ(builder.open(), nullptr) << "nothing was laid out";
    }
}

TEST(ImageCancel, ACancelBeforeOrAfterTheLayoutStopsThatPass)
{
    ProjectTree tree;
    addManyFiles(tree, 300);
    for (const ImageOptions &o : everyKind()) {
        std::atomic<bool> cancel{true};
        ImageBuilder early(tree, o, {}, CancelToken(&cancel));
        auto r = early.prepare();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, errc::Canceled);

        // Raised once the layout is done: the writers of the second pass stop,
        // and the stream reports a cancel, not a failure.
        cancel = false;
        ImageBuilder late(tree, o, {}, CancelToken(&cancel));
        ASSERT_TRUE(late.prepare().ok());
        auto stream = late.open(64 * 2048);
        std::vector<std::uint8_t> buf(2048 * 16);
        std::uint64_t read = stream->read(buf.data(), 16);
        cancel = true;
        while (std::size_t n = stream->read(buf.data(), 16))
            read += n;
        EXPECT_EQ(stream->status(), SectorStream::Status::Canceled);
        EXPECT_LT(read, late.sizeInSectors());
    }
}
