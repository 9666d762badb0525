// The real write path through libburn on "stdio:" pseudo-drives (a regular
// file libburn writes as it would a medium): a data session from the data
// road's stream, read back by our reader and by xorriso; a cancel; and the
// pseudo-drive listed before the virtual recorders when asked for.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/devices/devicefactory.h"
#include "engine/devices/libburn/libburndevice.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"
#include "engine/stream/tests/memorystreams.h"
#include "commandoutput.h"
#include "memorysectorstream.h"
#include "vrecorderfixture.h"

using namespace corvanth::engine;

namespace {

using test::RecordingObserver;

// Delivers some sectors, then fails as a source file that vanished would.
class FailingStream : public SectorStream {
public:
    std::uint64_t size() const override { return 1000; }
    std::size_t read(std::uint8_t *buf, std::size_t maxSectors) override
    {
        if (m_next >= 100 || m_canceled)
            return 0;
        const std::size_t n = std::min<std::size_t>(maxSectors, 100 - m_next);
        for (std::size_t i = 0; i < n; ++i)
            test::fillSector(m_next + i, buf + i * kSectorSize);
        m_next += n;
        return n;
    }
    void cancel() override { m_canceled = true; }
    Status status() const override
    {
        return m_canceled ? Status::Canceled : m_next >= 100 ? Status::Failed : Status::Running;
    }
    std::string errorText() const override { return "source file vanished"; }
    int errorCode() const override { return errc::ReadFailed; }

private:
    std::size_t m_next = 0;
    std::atomic<bool> m_canceled{false};
};

std::string run(const std::string &cmd) { return test::commandOutput(cmd); }

std::string contents(SessionReader &r, const FsNode *n)
{
    if (!n)
        return "<missing>";
    auto s = r.openFile(*n);
    if (!s->open().ok())
        return "<unopened>";
    std::string out(n->size, '\0');
    std::size_t have = 0;
    while (have < out.size()) {
        auto k = s->read(reinterpret_cast<std::uint8_t *>(out.data()) + have, out.size() - have);
        if (!k.ok() || *k == 0)
            return "<short>";
        have += *k;
    }
    return out;
}

class LibburnStdio : public test::VRecorderFixture {
protected:
    std::string drivePath() const { return m_base + "/pseudo.iso"; }
    static DriveInfo driveD()
    {
        DriveInfo info;
        info.letter = 'D';
        return info;
    }
};

} // namespace

TEST_F(LibburnStdio, WritesADataSessionThatOurReaderAndXorrisoRead)
{
    ProjectTree tree;
    ASSERT_TRUE(tree.createDir("Docs", "\\").ok());
    ASSERT_TRUE(tree.addFile("\\", "readme.txt", fakes::text("hello drive")).ok());
    ASSERT_TRUE(tree.addFile("\\Docs", "big.bin", fakes::text(std::string(300000, 'q'))).ok());
    ImageOptions options;
    options.sessionStartLba = 32;
    ImageBuilder builder(tree, options);
    ASSERT_TRUE(builder.prepare().ok());
    auto stream = builder.open();

    LibburnDevice drive("stdio:" + drivePath(), driveD());
    ASSERT_TRUE(drive.open().ok());
    EXPECT_TRUE(drive.info().writer);
    auto blank = drive.medium();
    ASSERT_TRUE(blank.ok()) << blank.error().text;
    EXPECT_EQ(blank->status(), DiscStatus::Empty);
    EXPECT_EQ(blank->typeCode, MediumCode::CD_RW);
    auto plan = drive.planWrite();
    ASSERT_TRUE(plan.ok()) << plan.error().text;
    // Blocks 0-31 are kept for the newest session's head.
    EXPECT_EQ(plan->startLba, 32);

    RecordingObserver seen;
    WriteRequest request;
    request.startLba = plan->startLba;
    request.finalize = true;
    auto written = drive.write(*stream, request, seen);
    ASSERT_TRUE(written.ok()) << written.error().text;
    EXPECT_EQ(seen.finalizeCalls, 1);
    EXPECT_EQ(seen.firstWritten, 0u);
    EXPECT_EQ(seen.firstTotal, stream->size() * 2048);
    EXPECT_EQ(seen.lastWritten, seen.firstTotal);

    // The medium now tells what was written, and reads back through libburn.
    auto after = drive.medium();
    ASSERT_TRUE(after.ok()) << after.error().text;
    EXPECT_GE(after->usedSectors(), int64_t(stream->size()));
    ASSERT_EQ(after->sessions.size(), 1u);
    EXPECT_EQ(after->sessions[0].startLba, 32);
    EXPECT_TRUE(after->closed);
    auto sectors = drive.openMedium();
    ASSERT_NE(sectors, nullptr);
    SessionReader throughDrive(sectors, 32);
    auto viaDrive = throughDrive.readTree(FsJoliet);
    ASSERT_TRUE(viaDrive.ok());
    EXPECT_EQ(contents(throughDrive, viaDrive->child("readme.txt")), "hello drive");
    drive.close();
    // A reader that outlives the grab fails instead of using a released drive.
    std::vector<std::uint8_t> block(2048);
    EXPECT_FALSE(sectors->readBlock(16, block.data()));

    // The file itself, by our reader and by xorriso.
    auto file = FileBlockSource::open(drivePath());
    ASSERT_TRUE(file.ok());
    SessionReader reader(std::shared_ptr<BlockSource>(std::move(*file)), 0);
    auto read = reader.readTree(FsJoliet);
    ASSERT_TRUE(read.ok());
    const FsNode *docs = read->child("Docs");
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(contents(reader, docs->child("big.bin")), std::string(300000, 'q'));
    const std::string listing = run("xorriso -indev " + drivePath() + " -find / -type f 2>/dev/null");
    EXPECT_NE(listing.find("'/readme.txt'"), std::string::npos) << listing;
    EXPECT_NE(listing.find("'/Docs/big.bin'"), std::string::npos) << listing;
}

TEST_F(LibburnStdio, CancelAndAFailingSourceAreNeverReportedAsSuccess)
{
    LibburnDevice drive("stdio:" + drivePath(), driveD());
    ASSERT_TRUE(drive.open().ok());
    WriteRequest request;
    request.startLba = drive.planWrite()->startLba;
    {
        // 4000 sectors at 16 per millisecond: the cancel lands mid-write.
        test::MemorySectorStream stream(4000, std::chrono::milliseconds(1));
        RecordingObserver seen;
        seen.cancelAfterBytes = 1;
        auto r = drive.write(stream, request, seen);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, derr::Aborted) << r.error().text;
        EXPECT_EQ(stream.status(), SectorStream::Status::Canceled);
        EXPECT_EQ(seen.finalizeCalls, 0);
    }
    {
        // The track falls short of its announced size: a failed write that
        // names the source's fault, not a short but "good" session.
        FailingStream stream;
        RecordingObserver seen;
        auto r = drive.write(stream, request, seen);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, derr::WriteFailed) << r.error().text;
        EXPECT_NE(r.error().text.find("source file vanished"), std::string::npos) << r.error().text;
        EXPECT_EQ(seen.finalizeCalls, 0);
    }
}

TEST_F(LibburnStdio, PseudoDriveIsListedOnlyWhenAskedAndBeforeTheVirtualRecorders)
{
    auto plain = DeviceFactory::drives(false);
    ASSERT_TRUE(plain.ok());
    ASSERT_EQ(plain->size(), 1u); // this machine has no real drive: as without libburn
    EXPECT_EQ(plain->front()->info().letter, 'E');

    setenv("CORVANTH_LIBBURN_STDIO_DRIVES", drivePath().c_str(), 1);
    auto asked = DeviceFactory::drives(true);
    unsetenv("CORVANTH_LIBBURN_STDIO_DRIVES");
    ASSERT_TRUE(asked.ok());
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_EQ(asked->at(0)->info().letter, 'D');
    EXPECT_TRUE(asked->at(0)->info().writer);
    EXPECT_EQ(asked->at(1)->info().letter, 'E');
    EXPECT_EQ(DeviceFactory::driveByLetter('D'), asked->at(0));
    EXPECT_EQ(DeviceFactory::drives(false)->size(), 1u);
}
