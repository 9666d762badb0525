// Regions of one file's PCM that tracks cut out of it: read in track order
// they share one decode, and each gives its own bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cdtestdisc.h"
#include "engine/cd/tracksource.h"

using namespace corvanth::engine::cd;
using corvanth::engine::cd::test::pcmByte;

namespace {

constexpr int kSeed = 7;

// What the streams of one file did: how often one was opened, how many are
// open now and the bytes they produced.
struct Tally {
    int opens = 0;
    int open = 0;
    std::uint64_t bytes = 0;
};

// `size` bytes of a file, or fewer when its decode breaks at `breaksAt`.
class TalliedPcm : public PcmSource {
public:
    TalliedPcm(Tally &tally, std::uint64_t size, std::uint64_t breaksAt)
        : m_tally(tally), m_end(std::min(size, breaksAt))
    {
        m_broken = breaksAt < size;
        ++m_tally.opens;
        ++m_tally.open;
    }
    ~TalliedPcm() override { --m_tally.open; }

    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(bytes, m_end - m_pos));
        for (std::size_t i = 0; i < n; ++i)
            buf[i] = pcmByte(kSeed, m_pos + i);
        m_pos += n;
        m_tally.bytes += n;
        return n;
    }
    std::string errorText() const override { return m_broken && m_pos == m_end ? "broken data" : ""; }

private:
    Tally &m_tally;
    std::uint64_t m_end, m_pos = 0;
    bool m_broken = false;
};

std::shared_ptr<SharedPcm> file(Tally &tally, std::uint64_t size,
                                std::uint64_t breaksAt = std::numeric_limits<std::uint64_t>::max())
{
    return sharedPcm([&tally, size, breaksAt] { return std::make_unique<TalliedPcm>(tally, size, breaksAt); });
}

// Reads up to `bytes` of a region in reads of an odd size, and tells
// whether they are the file's bytes from `from` on.
struct Read {
    std::uint64_t bytes = 0;
    bool right = true;
};
Read readRegion(PcmSource &region, std::uint64_t from, std::uint64_t bytes)
{
    Read r;
    std::vector<std::uint8_t> buf(1000);
    while (r.bytes < bytes) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buf.size(), bytes - r.bytes));
        const std::size_t n = region.read(buf.data(), want);
        if (n == 0)
            break;
        for (std::size_t i = 0; i < n; ++i)
            r.right = r.right && buf[i] == pcmByte(kSeed, from + r.bytes + i);
        r.bytes += n;
    }
    return r;
}

} // namespace

TEST(TrackSource, RegionsReadInTrackOrderDecodeTheirFileOnce)
{
    Tally tally;
    auto pcm = file(tally, 10000);
    // Regions as a sheet cuts them: one after the other, one with a stretch
    // between it and the one before (a track whose pregap is silence).
    struct Cut {
        std::uint64_t from, bytes;
    } cuts[] = {{0, 3000}, {3000, 4000}, {7500, 2500}};
    std::vector<std::unique_ptr<PcmSource>> regions;
    for (const Cut &c : cuts)
        regions.push_back(pcmRegion(pcm, c.from, "too short"));
    pcm.reset();
    EXPECT_EQ(tally.opens, 0) << "nothing is opened before the first read";
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Read r = readRegion(*regions[i], cuts[i].from, cuts[i].bytes);
        EXPECT_EQ(r.bytes, cuts[i].bytes) << i;
        EXPECT_TRUE(r.right) << i;
        EXPECT_EQ(regions[i]->errorText(), "") << i;
    }
    EXPECT_EQ(tally.opens, 1);
    EXPECT_EQ(tally.bytes, 10000u) << "every byte decoded once";

    std::uint8_t byte = 0;
    EXPECT_EQ(regions[2]->read(&byte, 1), 0u) << "the file is through";
    EXPECT_EQ(regions[2]->errorText(), "");
    EXPECT_EQ(tally.open, 0) << "a stream that is through is let go of while its regions remain";
}

TEST(TrackSource, ARegionBeforeTheStreamOpensItAnewAndOneAfterTheEndFails)
{
    Tally tally;
    auto pcm = file(tally, 10000);
    auto late = pcmRegion(pcm, 6000, "too short");
    auto again = pcmRegion(pcm, 2000, "too short");
    auto atEnd = pcmRegion(pcm, 10000, "too short");
    auto beyond = pcmRegion(pcm, 10001, "ends before the track begins");
    EXPECT_TRUE(readRegion(*late, 6000, 1000).right);
    const Read r = readRegion(*again, 2000, 3000);
    EXPECT_EQ(r.bytes, 3000u);
    EXPECT_TRUE(r.right) << "the same file named again by a later track";
    EXPECT_EQ(tally.opens, 2);
    EXPECT_EQ(tally.open, 1) << "the first stream is closed when the second opens";
    EXPECT_EQ(readRegion(*atEnd, 10000, 100).bytes, 0u);
    EXPECT_EQ(atEnd->errorText(), "") << "a region that begins where its file ends is silence";
    EXPECT_EQ(readRegion(*beyond, 10001, 100).bytes, 0u);
    EXPECT_EQ(beyond->errorText(), "ends before the track begins");
    EXPECT_EQ(tally.opens, 2);

    // The last region of a file that ends without reaching the file's end
    // lets go of its stream with it.
    Tally part;
    auto cut = pcmRegion(file(part, 10000), 0, "too short");
    EXPECT_TRUE(readRegion(*cut, 0, 4000).right);
    EXPECT_EQ(part.open, 1);
    cut.reset();
    EXPECT_EQ(part.open, 0);
}

TEST(TrackSource, ABrokenDecodeFailsItsRegionAndTheRegionsAfter)
{
    Tally tally;
    auto pcm = file(tally, 10000, 4000);
    auto before = pcmRegion(pcm, 0, "too short");
    auto across = pcmRegion(pcm, 3000, "too short");
    auto after = pcmRegion(pcm, 6000, "too short");
    EXPECT_EQ(readRegion(*before, 0, 3000).bytes, 3000u);
    EXPECT_EQ(before->errorText(), "");
    EXPECT_EQ(readRegion(*across, 3000, 3000).bytes, 1000u);
    EXPECT_EQ(across->errorText(), "broken data");
    std::uint8_t byte = 0;
    EXPECT_EQ(across->read(&byte, 1), 0u) << "a failed region stays failed";
    EXPECT_EQ(readRegion(*after, 6000, 100).bytes, 0u);
    EXPECT_EQ(after->errorText(), "broken data") << "the decoder's reason, not a file too short";
    EXPECT_EQ(tally.opens, 1);
}
