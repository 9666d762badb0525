// Video DVD and AVCHD projects through the component: the media layouts are
// applied by Prepare, whatever order the files were added in.
#include "sdkfixture.h"

#include "engine/devices/deviceerrors.h"
#include "engine/fs/udf/udfreader.h"
#include "engine/stream/fileblocksource.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

namespace {

// The image device is enabled and device 1 chosen before each test. Each burn then goes to the
// file that burnAndRead sets.
class SdkMedia : public SdkFixture {
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        m_sdk->SetEnableImageDevice(true);
        m_sdk->SetActive(true);
        m_sdk->SetBurnDevice(1);
        ASSERT_EQ(m_sdk->LastError(), 0);
    }
    // Burns to an image file and returns its UDF tree.
    FsNode burnAndRead(std::uint16_t expectedRevision)
    {
        const QString image = tmp(QStringLiteral("media.iso"));
        m_sdk->SetImageFilePath(image);
        m_sdk->Prepare();
        EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        burnOnWorker();
        EXPECT_EQ(m_log.burnDone, QStringList {QString()});
        auto opened = FileBlockSource::open(image.toStdString());
        if (!opened)
            return {};
        auto reader = udf::UdfReader::open(std::shared_ptr<BlockSource>(std::move(opened.value())), 0);
        if (!reader)
            return {};
        EXPECT_EQ((*reader)->revision(), expectedRevision);
        auto tree = (*reader)->readTree();
        return tree ? tree.value() : FsNode {};
    }
    // Names come in on-disc order, unsorted, so the tests check both the layout and the order.
    static QStringList names(const FsNode *folder)
    {
        QStringList out;
        if (folder)
            for (const FsNode &c : folder->children)
                out << QString::fromStdString(c.name);
        return out;
    }
};

} // namespace

// Names are added out of order and in mixed case. Prepare must still give the uppercase VIDEO_TS
// folder in the expected order, with revision 0x0102 although 2.60 was requested.
TEST_F(SdkMedia, VideoDvdProjectIsLaidOutForPlayers)
{
    m_sdk->SetProjectType(ptVideoDVD);
    m_sdk->UDFOptions().Version = uv260;
    m_sdk->CreateDir(QStringLiteral("Movie"), QStringLiteral("\\"));
    for (const char *name : {"vts_01_0.bup", "vts_01_1.vob", "VTS_01_0.IFO"})
        m_sdk->AddFile(makeFile(QString::fromLatin1(name), 4096), QStringLiteral("\\Movie"), QString::fromLatin1(name));
    m_sdk->SetImageFilePath(tmp(QStringLiteral("media.iso")));
    m_sdk->Prepare();
    // Prepare refuses the layout until VIDEO_TS.IFO is present.
    EXPECT_EQ(m_sdk->LastError(), errc::UnsupportedFormat) << "no VIDEO_TS.IFO yet";

    for (const char *name : {"video_ts.bup", "video_ts.ifo"})
        m_sdk->AddFile(makeFile(QString::fromLatin1(name), 4096), QStringLiteral("\\Movie"), QString::fromLatin1(name));
    // The folder given as Movie is written as VIDEO_TS, with its files renamed and reordered.
    const FsNode tree = burnAndRead(0x0102);
    EXPECT_EQ(names(&tree), QStringList {QStringLiteral("VIDEO_TS")});
    EXPECT_EQ(names(tree.child("VIDEO_TS")),
              (QStringList {QStringLiteral("VIDEO_TS.IFO"), QStringLiteral("VIDEO_TS.BUP"), QStringLiteral("VTS_01_0.IFO"),
                            QStringLiteral("VTS_01_1.VOB"), QStringLiteral("VTS_01_0.BUP")}));
    // The project itself keeps the names it was given.
    EXPECT_EQ(m_sdk->LoadDirectory(QStringLiteral("\\")).value(0).FileName, QStringLiteral("Movie"));
}

// AVCHD raises the revision to 0x0250 although 2.01 was asked for. BDMV comes first although
// CERTIFICATE was created before it.
TEST_F(SdkMedia, AvchdProjectIsUdf250WithBdmvFirst)
{
    m_sdk->SetProjectType(ptUDFDVD);
    m_sdk->UDFOptions().Version = uv201;
    m_sdk->UDFOptions().IsAvchdDisc = true;
    m_sdk->CreateDir(QStringLiteral("CERTIFICATE"), QStringLiteral("\\"));
    m_sdk->CreateDir(QStringLiteral("BDMV"), QStringLiteral("\\"));
    m_sdk->AddFile(makeFile(QStringLiteral("ID.BDM"), 100), QStringLiteral("\\CERTIFICATE"), QStringLiteral("ID.BDM"));
    m_sdk->AddFile(makeFile(QStringLiteral("INDEX.BDM"), 100), QStringLiteral("\\BDMV"), QStringLiteral("INDEX.BDM"));
    const FsNode tree = burnAndRead(0x0250);
    EXPECT_EQ(names(&tree), (QStringList {QStringLiteral("BDMV"), QStringLiteral("CERTIFICATE")}));
    EXPECT_EQ(names(tree.child("BDMV")), QStringList {QStringLiteral("INDEX.BDM")});
}
