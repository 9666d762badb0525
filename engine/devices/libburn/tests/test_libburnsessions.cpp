// Sessions on a libburn "stdio:" pseudo-drive: two sessions appended and read
// back by our reader and by xorriso's own table of contents, closing,
// erasing, the tray calls that change nothing on a file, and the session
// chain of a file read as untrusted input.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/devices/libburn/libburndevice.h"
#include "engine/devices/libburn/stdiosessions.h"
#include "engine/imaging/imagebuilder.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"
#include "engine/stream/tests/memorystreams.h"
#include "commandoutput.h"
#include "memorysectorstream.h"
#include "vrecorderfixture.h"

using namespace corvanth::engine;

namespace {

std::string run(const std::string &cmd) { return test::commandOutput(cmd); }

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PseudoDriveSessions : public test::VRecorderFixture {
protected:
    std::string file() const { return m_base + "/disc.bin"; }

    // Writes a session holding one file at the drive's next address.
    void writeSession(LibburnDevice &drive, const std::string &name, const std::string &text, bool finalize,
                      ImageKind kind = ImageKind::Iso9660)
    {
        auto plan = drive.planWrite();
        ASSERT_TRUE(plan.ok()) << plan.error().text;
        ProjectTree tree;
        ASSERT_TRUE(tree.addFile("\\", name, fakes::text(text)).ok());
        ImageOptions options;
        options.kind = kind;
        options.sessionStartLba = uint64_t(plan->startLba);
        ImageBuilder builder(tree, options);
        ASSERT_TRUE(builder.prepare().ok());
        auto stream = builder.open();
        test::RecordingObserver seen;
        WriteRequest request;
        request.startLba = plan->startLba;
        request.finalize = finalize;
        auto r = drive.write(*stream, request, seen);
        ASSERT_TRUE(r.ok()) << r.error().text;
        EXPECT_EQ(seen.finalizeCalls, 1);
    }

    std::string fileInSession(LibburnDevice &drive, int64_t start, const std::string &name)
    {
        SessionReader reader(drive.openMedium(), uint64_t(start));
        auto tree = reader.readTree(FsJoliet);
        if (!tree)
            return "<no tree>";
        const FsNode *n = tree->child(name);
        return n ? std::to_string(n->size) : "<missing>";
    }
};

} // namespace

TEST_F(PseudoDriveSessions, ASecondSessionIsAppendedAndBothReadBack)
{
    LibburnDevice drive("stdio:" + file(), DriveInfo{});
    ASSERT_TRUE(drive.open().ok());
    writeSession(drive, "first.txt", "one", false);
    auto one = drive.medium();
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one->status(), DiscStatus::Incomplete);
    ASSERT_EQ(one->sessions.size(), 1u);

    writeSession(drive, "second.txt", "second session", false);
    auto two = drive.medium();
    ASSERT_TRUE(two.ok());
    ASSERT_EQ(two->sessions.size(), 2u);
    const SessionRecord s1 = two->sessions[0], s2 = two->sessions[1];
    EXPECT_EQ(s1.startLba, 32);
    EXPECT_EQ(s2.startLba % 32, 0);
    EXPECT_GE(s2.startLba, s1.startLba + s1.size);
    EXPECT_EQ(two->status(), DiscStatus::Incomplete);
    EXPECT_EQ(fileInSession(drive, s1.startLba, "first.txt"), "3");
    EXPECT_EQ(fileInSession(drive, s2.startLba, "second.txt"), "14");
    auto plan = drive.planWrite();
    ASSERT_TRUE(plan.ok());
    EXPECT_GE(plan->startLba, s2.startLba + s2.size);
    drive.close();

    // xorriso finds both sessions where we put them, reads the newest tree
    // from the file's head and each older one on request.
    const std::string toc = run("xorriso -indev " + file() + " -toc 2>&1");
    EXPECT_NE(toc.find("ISO session  :   1 ,        32 ,"), std::string::npos) << toc;
    EXPECT_NE(toc.find("ISO session  :   2 ,  " + std::string(8 - std::to_string(s2.startLba).size(), ' ')
                       + std::to_string(s2.startLba) + " ,"),
              std::string::npos)
        << toc;
    const std::string newest = run("xorriso -indev " + file() + " -ls / 2>/dev/null");
    EXPECT_NE(newest.find("second.txt"), std::string::npos) << newest;
    EXPECT_EQ(newest.find("first.txt"), std::string::npos) << newest;
    const std::string older = run("xorriso -load session 1 -indev " + file() + " -ls / 2>/dev/null");
    EXPECT_NE(older.find("first.txt"), std::string::npos) << older;
    const std::string out = m_base + "/out.txt";
    run("xorriso -osirrox on -indev " + file() + " -extract /second.txt " + out + " 2>/dev/null");
    EXPECT_EQ(slurp(out), "second session");
}

TEST_F(PseudoDriveSessions, ASessionWithoutIso9660IsKeptInTheTableAndLeavesTheHeadAlone)
{
    LibburnDevice drive("stdio:" + file(), DriveInfo{});
    ASSERT_TRUE(drive.open().ok());
    writeSession(drive, "iso.txt", "iso", false);
    writeSession(drive, "udf.txt", "only udf", false, ImageKind::Udf);
    auto m = drive.medium();
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->sessions.size(), 2u);
    const int64_t udfStart = m->sessions[1].startLba;
    SessionReader udf(drive.openMedium(), uint64_t(udfStart));
    auto tree = udf.readTree(FsUdf);
    ASSERT_TRUE(tree.ok());
    ASSERT_NE(tree->child("udf.txt"), nullptr);
    // A third session goes after the UDF one, not over it.
    EXPECT_GE(drive.planWrite()->startLba, udfStart + m->sessions[1].size);
    drive.close();
    // xorriso still reads the newest ISO 9660 session from the head.
    const std::string newest = run("xorriso -indev " + file() + " -ls / 2>/dev/null");
    EXPECT_NE(newest.find("iso.txt"), std::string::npos) << newest;

    // A table that does not hold up is not trusted: the file's own chain is.
    for (const char *table : {"session=0,10\n", "session=32,999999\n", "session=64,8\nsession=32,8\n", "bogus\n"}) {
        std::ofstream(file() + ".toc") << table;
        LibburnDevice again("stdio:" + file(), DriveInfo{});
        ASSERT_TRUE(again.open().ok());
        auto chain = again.medium();
        ASSERT_TRUE(chain.ok());
        ASSERT_EQ(chain->sessions.size(), 1u) << table;
        EXPECT_EQ(chain->sessions[0].startLba, 32) << table;
    }
}

TEST_F(PseudoDriveSessions, FinalizeAndCloseSessionCloseTheDiscAndEraseBlanksIt)
{
    LibburnDevice drive("stdio:" + file(), DriveInfo{});
    ASSERT_TRUE(drive.open().ok());
    auto none = drive.closeSession();
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, derr::NothingToClose);

    writeSession(drive, "a.txt", "a", false);
    ASSERT_TRUE(drive.closeSession().ok());
    auto closed = drive.medium();
    ASSERT_TRUE(closed.ok());
    EXPECT_EQ(closed->status(), DiscStatus::Complete);
    EXPECT_EQ(drive.planWrite().error().code, derr::MediumNotWritable);
    EXPECT_EQ(drive.closeSession().error().code, derr::NothingToClose);

    for (bool quick : {true, false}) {
        ASSERT_TRUE(drive.erase(quick, nullptr).ok());
        auto blank = drive.medium();
        ASSERT_TRUE(blank.ok());
        EXPECT_EQ(blank->status(), DiscStatus::Empty);
        EXPECT_TRUE(blank->sessions.empty());
        EXPECT_EQ(drive.planWrite()->startLba, 32);
        // A finalized session closes the disc just as CloseSession does.
        writeSession(drive, "b.txt", "b", true);
        EXPECT_EQ(drive.medium()->status(), DiscStatus::Complete);
    }

    // A file has no tray: these succeed and the disc stays.
    EXPECT_TRUE(drive.setTrayLocked(true).ok());
    EXPECT_TRUE(drive.setTrayLocked(false).ok());
    EXPECT_TRUE(drive.eject().ok());
    EXPECT_TRUE(drive.closeTray().ok());
    EXPECT_EQ(drive.medium()->sessions.size(), 1u);
}

TEST(StdioSessions, TheSessionChainOfAFileIsBounded)
{
    // A volume descriptor at lba + 16 with the given volume size.
    auto pvd = [](std::vector<std::uint8_t> &d, std::uint64_t lba, std::uint32_t size) {
        if (d.size() < (lba + 17) * 2048)
            d.resize((lba + 17) * 2048);
        std::uint8_t *p = d.data() + (lba + 16) * 2048;
        p[0] = 1;
        std::memcpy(p + 1, "CD001", 5);
        for (int i = 0; i < 4; ++i)
            p[80 + i] = std::uint8_t(size >> (8 * i));
    };
    using Spans = std::vector<std::pair<int64_t, int64_t>>;
    auto spans = [](const stdiosessions::Layout &l) {
        Spans out;
        for (auto &s : l.sessions)
            out.emplace_back(s.start, s.size);
        return out;
    };
    {
        fakes::MemoryMedium blank(std::vector<std::uint8_t>(64 * 2048));
        const auto l = stdiosessions::scan(blank, 64);
        EXPECT_TRUE(l.sessions.empty());
        EXPECT_EQ(stdiosessions::nextStart(l), 32);
    }
    {
        // An image written whole at the start takes no second session.
        std::vector<std::uint8_t> d;
        pvd(d, 0, 40);
        d.resize(40 * 2048);
        fakes::MemoryMedium m(d);
        const auto l = stdiosessions::scan(m, 40);
        EXPECT_TRUE(l.wholeImage);
        EXPECT_EQ(spans(l), Spans({{0, 40}}));
        EXPECT_EQ(stdiosessions::nextStart(l), -1);
    }
    {
        // Two sessions, each recording its own size; the head says where
        // the newest ends.
        std::vector<std::uint8_t> d;
        pvd(d, 0, 106);
        pvd(d, 32, 38);
        pvd(d, 96, 10);
        d.resize(120 * 2048);
        fakes::MemoryMedium m(d);
        EXPECT_EQ(spans(stdiosessions::scan(m, 120)), Spans({{32, 38}, {96, 10}}));
        EXPECT_EQ(stdiosessions::nextStart(stdiosessions::scan(m, 120)), 128);
        // A head claiming more than the file holds is cut to the file.
        fakes::MemoryMedium cut(std::vector<std::uint8_t>(d.begin(), d.begin() + 80 * 2048));
        EXPECT_EQ(spans(stdiosessions::scan(cut, 80)), Spans({{32, 38}}));
    }
    {
        // A head pointing at 4 GiB of sessions that each claim one block:
        // the chain stops at 99 sessions.
        std::vector<std::uint8_t> d;
        pvd(d, 0, 0xffffffffu);
        for (std::uint64_t lba = 32; lba < 32 * 120; lba += 32)
            pvd(d, lba, 1);
        fakes::MemoryMedium m(d);
        EXPECT_EQ(stdiosessions::scan(m, d.size() / 2048).sessions.size(), 99u);
    }
}
