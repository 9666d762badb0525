// BurnISO: an existing image file written to the disc as one data session.
#include "sdkfixture.h"

#include "engine/devices/deviceerrors.h"
#include "engine/base/result.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

// Fixture for BurnISO: it builds a source image with xorriso, runs the burn on a worker thread,
// and reads files back as raw bytes.
class SdkBurnIso : public SdkFixture {
protected:
    // An image made by xorriso from a few source files of odd sizes.
    QString makeIso()
    {
        // xorriso -as mkisofs with -R and -J adds Rock Ridge and Joliet and sets the volume id to
        // KILN. The odd file sizes leave the last sectors of each file only partly filled.
        makeFile(QStringLiteral("tree/readme.txt"), 1234, 'r');
        makeFile(QStringLiteral("tree/sub/data.bin"), 300001, 'd');
        const QString iso = tmp(QStringLiteral("source.iso"));
        int code = -1;
        const QByteArray out = run(QStringLiteral("xorriso"),
                                   {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-R"),
                                    QStringLiteral("-J"), QStringLiteral("-V"), QStringLiteral("KILN"),
                                    QStringLiteral("-o"), iso, src() + QStringLiteral("/tree")},
                                   &code);
        // EXPECT is used rather than ASSERT, because Google Test's ASSERT needs a function that
        // returns void.
        EXPECT_EQ(code, 0) << out.toStdString();
        return iso;
    }

    bool burnIso(const QString &path, const std::function<void()> &whileBurning = {})
    {
        bool result = false;
        // BurnISO runs through runOnWorker with a 60000 limit and the optional whileBurning
        // action. result is captured by reference and read after runOnWorker returns.
        runOnWorker([&] { result = m_sdk->BurnISO(path); }, 60000, whileBurning);
        return result;
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array, which the callers' size checks then
        // catch.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(SdkBurnIso, ImageLandsByteForByteOnCdDvdAndBd)
{
    const QString iso = makeIso();
    const QByteArray source = readAll(iso);
    ASSERT_GT(source.size(), 0);
    for (int code : {mtcCD_R, mtcDVD_R, mtcBluray_R}) {
        // The log is reset and useMedium loads a fresh disc for each medium, so each burn starts
        // blank.
        m_log = EventLog{};
        useMedium(code);
        ASSERT_TRUE(burnIso(iso)) << code << " " << m_sdk->LastErrorText().toStdString();
        EXPECT_EQ(m_sdk->LastError(), 0);
        EXPECT_FALSE(m_log.offThread);
        ASSERT_EQ(m_log.burnDone, QStringList{QString()}) << code;
        ASSERT_FALSE(m_log.process.isEmpty());
        // The xorriso image is a whole number of 2048-byte sectors, so the reported size equals
        // the file size exactly.
        EXPECT_EQ(m_log.process.first().size, double(source.size()));
        EXPECT_EQ(m_log.process.last().written, double(source.size()));
        EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 1);
        EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));

        const QByteArray disc = readAll(extractDisc());
        // The disc may read back longer than the image, so only its first source.size() bytes are
        // compared.
        ASSERT_GE(disc.size(), source.size()) << code;
        EXPECT_TRUE(disc.left(source.size()) == source) << code;
        const QByteArray listing = run(QStringLiteral("xorriso"),
                                       {QStringLiteral("-indev"), extractDisc(), QStringLiteral("-find"),
                                        QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
        // The file is found by xorriso reading the image's own file system from the disc.
        EXPECT_TRUE(listing.contains("/sub/data.bin")) << listing.toStdString();
    }
}

// A size that is not a whole number of sectors is padded, never cut.
TEST_F(SdkBurnIso, PartialLastSectorIsPaddedWithZeros)
{
    useMedium(mtcDVD_PLUS_R);
    const QString file = makeFile(QStringLiteral("odd.iso"), 5000, 'o');
    ASSERT_TRUE(burnIso(file));
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    // 5000 bytes need three sectors (5000 / 2048 ≈ 2.44, rounded up), which gives 6144 bytes. The
    // 1144 bytes after the data must be zero.
    EXPECT_EQ(m_log.process.first().size, 3.0 * 2048);
    const QByteArray disc = readAll(extractDisc());
    ASSERT_GE(disc.size(), 3 * 2048);
    EXPECT_TRUE(disc.left(5000) == readAll(file));
    EXPECT_EQ(disc.mid(5000, 3 * 2048 - 5000), QByteArray(3 * 2048 - 5000, '\0'));
}

// Every refusal ends with exactly one burn-done carrying the reason, the
// call's false and LastError, and leaves the disc blank.
TEST_F(SdkBurnIso, RefusalsEndWithOneBurnDoneAndABlankDisc)
{
    struct Case { const char *what; int medium; qint64 capacity; qint64 fileSize; bool missing; int error; };
    const Case cases[] = {
        {"too big for the disc", mtcDVD_R, 100, 101 * 2048, false, errc::NotEnoughSpace},
        {"missing file", mtcDVD_R, -1, 0, true, errc::ReadFailed},
        {"empty file", mtcCD_R, -1, 0, false, errc::ReadFailed},
    };
    for (const Case &c : cases) {
        m_log = EventLog{};
        useMedium(c.medium, c.capacity);
        // The missing case uses a tmp path at which no file is made.
        const QString path = c.missing ? tmp(QStringLiteral("nothing.iso"))
                                       : makeFile(QStringLiteral("f.iso"), c.fileSize, 'f');
        EXPECT_FALSE(burnIso(path)) << c.what;
        EXPECT_EQ(m_sdk->LastError(), c.error) << c.what;
        ASSERT_EQ(m_log.burnDone.size(), 1) << c.what;
        EXPECT_FALSE(m_log.burnDone[0].isEmpty()) << c.what;
        // The text carried by burn-done is the same text LastErrorText reports.
        EXPECT_EQ(m_log.burnDone[0], m_sdk->LastErrorText()) << c.what;
        m_sdk->GetMediumInformation(0);
        EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk) << c.what;
    }
}

// An image's file system counts its sectors from the start of the disc:
// behind an earlier session it would point at the wrong data.
TEST_F(SdkBurnIso, DiscWithASessionIsRefused)
{
    useMedium(mtcDVD_R);
    const QString iso = makeIso();
    // The first burn succeeds and leaves one session. The refused second burn leaves LastSession
    // at 1.
    ASSERT_TRUE(burnIso(iso));
    m_log = EventLog{};
    EXPECT_FALSE(burnIso(iso));
    EXPECT_EQ(m_sdk->LastError(), derr::MediumNotWritable);
    ASSERT_EQ(m_log.burnDone.size(), 1);
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().LastSession, 1);
}

TEST_F(SdkBurnIso, AbortInTheMiddleGivesOneBurnDoneAndADamagedDisc)
{
    useMedium(mtcDVD_R);
    FaultPlan f;
    f.writeRateKBps = 1024;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    const QString iso = makeFile(QStringLiteral("big.iso"), 4 << 20, 'b');
    m_sdk->Abort(); // a stop from an earlier job does not stop this one before it starts
    // abortAfterProgress supplies the action run during the burn, and abortSent confirms that the
    // abort was actually sent.
    const bool result = burnIso(iso, abortAfterProgress());
    ASSERT_TRUE(abortSent());
    EXPECT_FALSE(result);
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_FALSE(m_log.burnDone[0].isEmpty());
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 0);
    m_sdk->GetMediumInformation(0);
    // The cut-off write leaves the disc in the partly written mtOther state.
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtOther);
}
