// CD tracks through libburn on a "stdio:" pseudo-drive. libburn builds the
// whole session (pregaps, indexes, ISRC, MCN, the lead-in CD-Text, which it
// checks pack by pack) and then refuses audio on a file drive: the refusal
// must reach the user with libburn's reason and leave the file untouched.
// Writing audio to a real CD cannot be tried on a machine without a drive.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/cd/tracksource.h"
#include "engine/devices/libburn/libburndevice.h"
#include "memorysectorstream.h"
#include "vrecorderfixture.h"

using namespace corvanth::engine;

namespace {

class SilentPcm : public cd::PcmSource {
public:
    explicit SilentPcm(std::size_t bytes) : m_left(bytes) {}
    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        const std::size_t n = std::min(bytes, m_left);
        std::fill(buf, buf + n, 0);
        m_left -= n;
        return n;
    }
    std::string errorText() const override { return {}; }

private:
    std::size_t m_left;
};

cd::CdWriteJob audioJob(cd::WriteMethod method, cd::TrackMode secondMode = cd::TrackMode::Audio)
{
    cd::CdWriteJob job;
    job.method = method;
    job.disc.mcn = "0123456789012";
    cd::Session session;
    for (int i = 0; i < 2; ++i) {
        cd::Track t;
        t.mode = i == 0 ? cd::TrackMode::Audio : secondMode;
        t.length = 300;
        t.pregap = 150;
        t.indexes = {100};
        t.isrc = i == 0 ? "USABC2600001" : "";
        session.tracks.push_back(t);
        job.sources.push_back(cd::pcmTrackSource(std::make_unique<SilentPcm>(300 * 2352), 300));
    }
    job.disc.sessions.push_back(session);
    job.disc.text.disc.title = "Album";
    job.disc.text.disc.performer = "Band";
    job.disc.text.tracks.resize(2);
    job.disc.text.tracks[0].title = "One";
    job.disc.text.tracks[1].title = "Two";
    return job;
}

} // namespace

class PseudoDriveCd : public test::VRecorderFixture {};

TEST_F(PseudoDriveCd, AudioIsRefusedWithLibburnsReasonAndNothingIsWritten)
{
    const std::string file = m_base + "/cd.bin";
    LibburnDevice drive("stdio:" + file, DriveInfo{});
    ASSERT_TRUE(drive.open().ok());
    for (cd::WriteMethod method : {cd::WriteMethod::DAO96, cd::WriteMethod::DAO, cd::WriteMethod::TAO}) {
        auto plan = drive.planWrite();
        ASSERT_TRUE(plan.ok());
        test::RecordingObserver seen;
        WriteRequest request;
        request.startLba = plan->startLba;
        auto r = drive.writeCd(audioJob(method), request, seen);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, derr::MediumNotWritable) << r.error().text;
        EXPECT_NE(r.error().text.find("audio track prohibited by non-CD"), std::string::npos) << r.error().text;
        EXPECT_EQ(seen.calls, 0);
        std::error_code ec;
        EXPECT_EQ(std::filesystem::exists(file, ec) ? std::filesystem::file_size(file) : 0u, 0u);
        EXPECT_EQ(drive.medium()->status(), DiscStatus::Empty);
    }

    // Tracks libburn cannot write at all are refused before it is asked.
    test::RecordingObserver seen;
    auto mode2 = drive.writeCd(audioJob(cd::WriteMethod::DAO, cd::TrackMode::Mode2Raw), WriteRequest{32}, seen);
    ASSERT_FALSE(mode2.ok());
    EXPECT_EQ(mode2.error().code, derr::NotSupportedYet);
    EXPECT_NE(mode2.error().text.find("track 2 is MODE2/2352"), std::string::npos) << mode2.error().text;
}
