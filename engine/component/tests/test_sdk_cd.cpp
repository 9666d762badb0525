// What the programs read of CDs written with audio and mixed tracks.
#include "sdkfixture.h"

#include "engine/cd/tests/cdtestdisc.h"
#include "engine/devices/deviceerrors.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

namespace {

// Fixture that writes CDs straight through the simulated recorder, so the tests check only what
// the component reads back.
class SdkCd : public SdkFixture {
protected:
    void burnCd(cd::CdWriteJob job)
    {
        // planWrite supplies the start LBA for the next write. Setting finalize closes the disc,
        // which matches the mtCompleteDisk check.
        auto plan = recorder().planWrite();
        ASSERT_TRUE(plan.ok());
        WriteRequest request;
        request.startLba = plan->startLba;
        request.finalize = true;
        // The observer ignores progress and never reports a cancel, so the write always runs to
        // its end.
        struct Quiet : WriteObserver {
            void progress(uint64_t, uint64_t) override {}
            void finalizing() override {}
            bool canceled() const override { return false; }
        } observer;
        auto r = recorder().writeCd(std::move(job), request, observer);
        ASSERT_TRUE(r.ok()) << r.error().text;
    }
};

} // namespace

TEST_F(SdkCd, AudioCdShowsItsTracksAndCdText)
{
    useMedium(mtcCD_R);
    // The disc-at-once album burn is the case in which CD-Text is expected. The TAO test shows
    // that no text comes back from a track-at-once write.
    burnCd(cd::test::albumJob(cd::WriteMethod::DAO96));

    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().ExtendedMediumType, emtCD_Audio);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtCompleteDisk);
    EXPECT_EQ(m_sdk->MediumInformation().LastTrack, 3);
    m_sdk->GetSessionInformation(0, 1);
    EXPECT_EQ(m_sdk->SessionInformation().FirstTrack, 1);
    EXPECT_EQ(m_sdk->SessionInformation().LastTrack, 3);
    m_sdk->GetTrackInformation(0, 2);
    ASSERT_EQ(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->TrackInformation().Format, tftAudio);
    EXPECT_EQ(m_sdk->TrackInformation().FormatEx, rtfAudio);
    EXPECT_EQ(m_sdk->TrackInformation().StartLBA, 550);
    EXPECT_TRUE(m_sdk->TrackInformation().FileSystem == TFileSystemTypes()) << "audio holds no file system";

    // The result holds one entry per track, so index 0 is track 1.
    const QVector<TCDTextTrack> text = m_sdk->ReadCDText(0);
    ASSERT_EQ(m_sdk->LastError(), 0);
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[0].Title, QStringLiteral("Opening"));
    EXPECT_EQ(text[2].Title, QString::fromUtf8(cd::test::kAlbum[2].title));
    EXPECT_EQ(text[1].Performer, QStringLiteral("The Testers"));
}

TEST_F(SdkCd, TrackAtOnceDiscHasNoCdTextAndNoDiscNoAnswer)
{
    useMedium(mtcCD_RW);
    burnCd(cd::test::albumJob(cd::WriteMethod::TAO));
    // Empty text with LastError 0 separates "no CD-Text" from a failed read.
    EXPECT_TRUE(m_sdk->ReadCDText(0).isEmpty());
    EXPECT_EQ(m_sdk->LastError(), 0);

    ASSERT_TRUE(recorder().removeMedium().ok());
    m_sdk->ReadCDText(0);
    // Once the medium is removed, the same call reports NoMedium.
    EXPECT_EQ(m_sdk->LastError(), derr::NoMedium);
}
