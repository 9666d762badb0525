// Prepare and Burn: events, their threads, failures, and what lands on the disc.
#include "sdkfixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>

#include <thread>
#include <QStandardPaths>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/discview.h"
#include "engine/base/result.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

namespace {

// Files whose names and bytes the read-back compares: sizes around sector
// boundaries, an empty file, a non-ASCII name and a deep folder.
QStringList sampleTree(SdkFixture *, const std::function<QString(const QString &, qint64, char)> &make)
{
    return {
        make(QStringLiteral("readme.txt"), 1234, 'r'),
        make(QStringLiteral("empty.dat"), 0, 'e'),
        make(QStringLiteral("docs/exactly2048.bin"), 2048, 'x'),
        make(QStringLiteral("docs/Grüße und Čšž.txt"), 70001, 'u'),
        make(QStringLiteral("a/b/c/d/e/f/g/h/i/deep.txt"), 3000, 'd'),
    };
}

// Hands every file and folder below src to the component, the way the
// programs' prepare walk does.
void addTree(TFoxBurnerSDK &sdk, const QString &src, const QString &folder = QStringLiteral("\\"))
{
    // The walk is depth-first: each folder is created on the component before its contents are
    // added, so the parent folder a CreateDir or AddFile names always exists by the time it is
    // named.
    const QDir dir(src);
    // Sorting by name keeps the order of CreateDir and AddFile calls the same on every run.
    // NoDotAndDotDot keeps "." and ".." out of the list, so the recursion never re-enters the same
    // or the parent folder.
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (fi.isDir()) {
            sdk.CreateDir(fi.fileName(), folder);
            // An ASSERT inside a void helper returns only from this call of addTree, not from the
            // test. A failed add ends the walk of this folder, while the caller's loop and the
            // calling test carry on.
            ASSERT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
            // Component folder paths use backslashes and start at "\\". A separator is added only
            // below the root: "\\" plus "docs" gives "\\docs", and "\\docs" plus "sub" gives
            // "\\docs\\sub".
            addTree(sdk, fi.filePath(),
                    (folder == QStringLiteral("\\") ? folder : folder + QLatin1Char('\\')) + fi.fileName());
        } else {
            sdk.AddFile(fi.filePath(), folder, fi.fileName());
            ASSERT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
        }
    }
}

// Every file below `expected` exists below `actual` with the same bytes.
void expectSameFiles(const QString &expected, const QString &actual)
{
    // Only files are visited, so empty folders are not compared. Files that exist below actual but
    // not below expected also go unchecked.
    QDirIterator it(expected, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // rel is relative and uses forward slashes, for example "docs/exactly2048.bin", so joining
        // it to actual with '/' finds the same file in the extracted tree.
        const QString rel = QDir(expected).relativeFilePath(path);
        QFile a(path), b(actual + QLatin1Char('/') + rel);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        // A file that is in the source but was not extracted fails here, and the message names its
        // relative path.
        ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << "missing on the disc: " << rel.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << rel.toStdString();
        ++count;
    }
    // Without this check, a wrong or empty expected folder would pass by comparing nothing.
    EXPECT_GT(count, 0);
}

} // namespace

// Adds two setups to the shared fixture: a throttled large burn, used by the cancel tests, and the
// sample tree, used by the read-back tests.
class SdkBurn : public SdkFixture {
protected:
    // A prepared 4 MiB data disc that the recorder writes in about 4 s: a
    // burn that can be caught while it runs.
    void prepareSlowDataBurn()
    {
        useMedium(mtcDVD_R);
        FaultPlan f;
        // The throttle sets the time: 4 << 20 bytes is 4096 KiB, and at 1024 KiB/s the write lasts
        // about four seconds.
        f.writeRateKBps = 1024;
        ASSERT_TRUE(recorder().setFaults(f).ok());
        m_sdk->SetProjectType(ptData);
        m_sdk->AddFile(makeFile(QStringLiteral("big.bin"), 4 << 20), QStringLiteral("\\"), QStringLiteral("BIG.BIN"));
        // Prepare runs here so the tests start at Burn. The ASSERTs in this helper leave only the
        // helper, so callers check HasFailure() afterwards.
        m_sdk->Prepare();
        ASSERT_EQ(m_sdk->LastError(), 0);
    }

    void prepareSample(int typeCode = mtcDVD_R)
    {
        useMedium(typeCode);
        sampleTree(this, [this](const QString &r, qint64 s, char c) { return makeFile(r, s, c); });
        m_sdk->SetProjectType(ptData);
        // Level 2 allows names longer than Level 1's 8.3 form, and the sample needs this for names
        // like exactly2048.bin. Its a/b/…/i folders also nest deeper than the eight levels plain
        // ISO 9660 allows.
        m_sdk->ISOInfo().Level = ilLevel2;
        m_sdk->ISOInfo().AllowManyDirectories = true;
        m_sdk->Options().VolumeLabel = QStringLiteral("SAMPLE");
        // ClearAll runs after the options are set and before addTree, so the project holds only
        // the sample tree. The label check in the first test shows that the options set above
        // survive it.
        m_sdk->ClearAll();
        addTree(*m_sdk, src());
    }
};

TEST_F(SdkBurn, DataBurnEventsAndTheWrittenDisc)
{
    prepareSample();
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    // Flushing the event loop lets events that Prepare might have queued arrive, so the empty
    // order list shows that none were raised, not merely that none had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_log.order.isEmpty()); // Prepare raises no event

    // offThread staying false means every event reached the test's thread, even though Burn ran on
    // a worker thread.
    burnOnWorker();
    EXPECT_FALSE(m_log.offThread);
    // burnDone keeps one entry per burn-done event. An empty string means success, and a failure
    // carries the error text, as the failure tests show.
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    ASSERT_FALSE(m_log.process.isEmpty());
    const double size = m_log.process.first().size;
    EXPECT_EQ(m_log.process.first().written, 0.0);
    EXPECT_GT(size, 0.0);
    // The size is fixed by the first event. Later events repeat it while written never falls, and
    // the last event reports written equal to size.
    EXPECT_EQ(m_log.process.last().written, size); // the first event already had the full size
    for (int i = 1; i < m_log.process.size(); ++i) {
        EXPECT_GE(m_log.process[i].written, m_log.process[i - 1].written);
        EXPECT_EQ(m_log.process[i].size, size);
    }
    // Finalize is raised once and directly before done, so the order list ends with "finalize",
    // "done".
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 1);
    EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));
    EXPECT_EQ(m_log.order.at(m_log.order.size() - 2), QStringLiteral("finalize"));

    m_sdk->GetMediumInformation(0);
    const TMediumInfo info = m_sdk->MediumInformation();
    // osFinalize was not set, so the disc stays appendable with one session. The session's size in
    // 2048-byte sectors matches the byte total; for example, 1000 sectors give 2,048,000 bytes.
    EXPECT_EQ(info.MediumStatus, mtIncompleteDisk); // not finalized
    EXPECT_EQ(info.MediumUsedSize, qint64(size));
    EXPECT_EQ(info.LastSession, 1);
    m_sdk->GetSessionInformation(0, 1);
    EXPECT_EQ(m_sdk->SessionInformation().SessionSize * 2048, qint64(size));
    m_sdk->GetTrackInformation(0, 1);
    EXPECT_EQ(m_sdk->LastError(), 0);
    // ptData yields ISO 9660 with Joliet and no UDF, the same set the project-type test expects
    // for ptData.
    EXPECT_TRUE(m_sdk->TrackInformation().FileSystem.testFlag(fstISO9660));
    EXPECT_TRUE(m_sdk->TrackInformation().FileSystem.testFlag(fstJoliet));
    EXPECT_FALSE(m_sdk->TrackInformation().FileSystem.testFlag(fstUDF));
    EXPECT_TRUE(m_sdk->GetISOVolumeInformation());
    EXPECT_EQ(m_sdk->ISOVolumeInformation().VolumeLabel, QStringLiteral("SAMPLE"));

    // Independent tools read the disc's sectors.
    const QString image = extractDisc();
    int rc = -1;
    // isoinfo -d prints the volume descriptors. "Joliet" appears only when a Joliet supplementary
    // descriptor was written.
    const QByteArray pvd = run(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(pvd.contains("Volume id: SAMPLE")) << pvd.toStdString();
    EXPECT_TRUE(pvd.contains("Joliet")) << pvd.toStdString();
    const QString out = tmp(QStringLiteral("x"));
    // 7z extracts the image into out. rc receives the exit code through run.
    run(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + out, image}, &rc);
    EXPECT_EQ(rc, 0);
    expectSameFiles(src(), out);
    // The pattern *eep* finds deep.txt whatever case the file system stored it in, and toUpper
    // makes the check independent of case.
    const QByteArray found = run(QStringLiteral("xorriso"),
                                 {QStringLiteral("-indev"), image, QStringLiteral("-find"), QStringLiteral("/"),
                                  QStringLiteral("-name"), QStringLiteral("*eep*")}, &rc);
    EXPECT_TRUE(found.toUpper().contains("DEEP")) << found.toStdString();
}

TEST_F(SdkBurn, ReadBackViewOpensTheFilesOfTheLastSession)
{
    prepareSample();
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0);
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});

    // 'E' is the drive letter every read-back test in these files opens after a burn.
    auto view = DiscView::open('E');
    ASSERT_TRUE(view.ok()) << view.error().text;
    EXPECT_EQ(view.value()->volumeLabel(), "SAMPLE");
    // The path uses a drive prefix, backslashes and the non-ASCII name. It opens only if that name
    // survives the trip through the disc's file system.
    auto stream = view.value()->openFile("E:\\docs\\Grüße und Čšž.txt");
    ASSERT_TRUE(stream.ok()) << stream.error().text;
    ASSERT_TRUE(stream.value()->open().ok());
    QByteArray bytes(int(stream.value()->size()), 0);
    size_t done = 0;
    // read may return fewer bytes than asked for, so the loop runs until the buffer is full. The
    // ASSERT_GT stops a zero-length read from looping forever.
    while (done < size_t(bytes.size())) {
        auto n = stream.value()->read(reinterpret_cast<uint8_t *>(bytes.data()) + done, bytes.size() - done);
        ASSERT_TRUE(n.ok());
        ASSERT_GT(n.value(), 0u);
        done += n.value();
    }
    QFile original(src() + QStringLiteral("/docs/Grüße und Čšž.txt"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, original.readAll());
    // The folders were added in lower case, and this upper-case path with forward slashes must
    // still resolve.
    EXPECT_TRUE(view.value()->find("/A/B/C/D/E/F/G/H/I/deep.txt").ok()); // any case, either slash
    EXPECT_FALSE(view.value()->find("\\nothing").ok());
}

TEST_F(SdkBurn, SecondSessionIsAppendedAndFinalizeClosesTheDisc)
{
    // A CD-R here, so that a second session can be written after the first.
    prepareSample(mtcCD_R);
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0);
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone.size(), 1);

    // The project is emptied, so the second session is built from later.txt alone.
    m_sdk->ClearAll();
    m_sdk->AddFile(makeFile(QStringLiteral("later.txt"), 99), QStringLiteral("\\"), QStringLiteral("later.txt"));
    // With osFinalize set, this burn closes the disc, and its status becomes mtCompleteDisk.
    m_sdk->Options().Switches.setFlag(osFinalize, true);
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, (QStringList{QString(), QString()}));
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().LastSession, 2);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtCompleteDisk);
    m_sdk->GetSessionInformation(0, 2);
    // A start LBA above zero shows that session 2 begins after session 1 rather than overwriting
    // it.
    EXPECT_GT(m_sdk->SessionInformation().StartLBA, 0);
    m_sdk->GetTrackInformation(0, 2);
    EXPECT_TRUE(m_sdk->TrackInformation().FileSystem.testFlag(fstISO9660));
    auto view = DiscView::open('E');
    ASSERT_TRUE(view.ok());
    EXPECT_TRUE(view.value()->find("\\later.txt").ok());

    // A closed disc takes nothing more.
    m_sdk->Prepare();
    // The refusal comes from Prepare, so no burn is started on the closed disc.
    EXPECT_EQ(m_sdk->LastError(), derr::MediumNotWritable);
}

TEST_F(SdkBurn, AbortEndsWithOneBurnDoneAndADamagedDisc)
{
    prepareSlowDataBurn();
    // The setup's ASSERTs return only from the helper, so a setup failure is caught here and ends
    // the test.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(burnAbortingAfterProgress());
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_FALSE(m_log.burnDone[0].isEmpty());
    // No finalize event is raised, because the burn stopped before the write ended.
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 0);
    m_sdk->GetMediumInformation(0);
    // A partly written disc reports mtOther and no free space, so it takes nothing more.
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtOther);
    EXPECT_EQ(m_sdk->MediumInformation().MediumFreeSize, 0);
}

// A component freed while its burn runs on a worker stops that burn first
// and waits for it to leave the component, as it does with an erase.
TEST_F(SdkBurn, DestroyingTheComponentStopsARunningBurn)
{
    prepareSlowDataBurn();
    ASSERT_FALSE(HasFailure());
    // A raw pointer is taken because m_sdk is reset while the worker is still inside Burn.
    TFoxBurnerSDK *sdk = m_sdk.get();
    std::thread worker([sdk] { sdk->Burn(); });
    // The test waits up to 30000 ms for two progress events, so the burn is surely writing when
    // the component is freed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_log.process.size() >= 2; }, 30000));
    QElapsedTimer clock;
    clock.start();
    // Freed under the running burn: without the stop the worker reads the
    // freed component.
    m_sdk.reset();
    worker.join();
    EXPECT_LT(clock.elapsed(), 5000) << "the burn was not stopped";
    // The recorder is still reachable after the component is gone. A damaged medium shows that the
    // write was cut off rather than completed.
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->damaged());
}

// A cancel between Prepare and the start of the burn worker stops that burn
// before it writes anything.
TEST_F(SdkBurn, AbortBeforeTheBurnStartsLeavesTheDiscBlank)
{
    prepareSample();
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0);
    // The Abort comes before Burn, and the burn that follows honours it without writing anything.
    m_sdk->Abort();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone.size(), 1);
    EXPECT_FALSE(m_log.burnDone[0].isEmpty());
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);

    // The next job is not affected by the old cancel.
    addTree(*m_sdk, src());
    m_sdk->Prepare();
    burnOnWorker();
    EXPECT_EQ(m_log.burnDone.value(1), QString());
}

TEST_F(SdkBurn, FailedPrepareStillGivesExactlyOneBurnDone)
{
    // capacity -1 keeps the medium's default size. A failCode of 0 means no failure is injected.
    struct Case { int capacity; int failCode; int expected; };
    const Case cases[] = {
        {-1, 77, 77},                            // injected Prepare failure
        {40, 0, errc::NotEnoughSpace},           // does not fit: 145
    };
    for (const Case &c : cases) {
        // Each case gets a fresh log and a fresh component, so no events or state carry over.
        // attach connects the new log to the new component.
        m_log = EventLog{};
        m_sdk = std::make_unique<TFoxBurnerSDK>();
        m_log.attach(*m_sdk);
        useMedium(mtcCD_R, c.capacity);
        FaultPlan f;
        f.prepareFailCode = c.failCode;
        ASSERT_TRUE(recorder().setFaults(f).ok());
        m_sdk->SetProjectType(ptData);
        m_sdk->AddFile(makeFile(QStringLiteral("f.bin"), 200000), QStringLiteral("\\"), QStringLiteral("F.BIN"));
        m_sdk->Prepare();
        EXPECT_EQ(m_sdk->LastError(), c.expected);
        EXPECT_FALSE(m_sdk->LastErrorText().isEmpty());
        // A burn after a failed Prepare still raises exactly one burn-done, carrying text and no
        // progress events.
        burnOnWorker();
        EXPECT_EQ(m_log.burnDone.size(), 1);
        EXPECT_FALSE(m_log.burnDone.value(0).isEmpty());
        EXPECT_TRUE(m_log.process.isEmpty());
        m_sdk->GetMediumInformation(0);
        EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);
        // Clearing the fault plan stops the injected failure from reaching the next case or later
        // tests.
        ASSERT_TRUE(recorder().setFaults(FaultPlan{}).ok());
    }
}

TEST_F(SdkBurn, FileOver4GiBNeedsLevel3)
{
    useMedium(mtcBluray_R);
    const QString path = src() + QStringLiteral("/huge.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The size is 4 GiB plus 4096 bytes, just over 4 GiB. resize extends the file without writing
    // data, so the test uses little real disk space.
    ASSERT_TRUE(f.resize(qint64(4) * 1024 * 1024 * 1024 + 4096)); // sparse
    f.close();
    m_sdk->SetProjectType(ptData);
    m_sdk->AddFile(path, QStringLiteral("\\"), QStringLiteral("HUGE.BIN"));
    ASSERT_EQ(m_sdk->LastError(), 0);
    // Levels 1 and 2 of ISO 9660 give each file a single extent, whose 32-bit size field ends
    // below 4 GiB. Level 3 lets one file span several extents.
    m_sdk->ISOInfo().Level = ilLevel2;
    m_sdk->Prepare();
    EXPECT_EQ(m_sdk->LastError(), errc::FileTooBigForIso);
    m_sdk->ISOInfo().Level = ilLevel3;
    m_sdk->Prepare();
    EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
}

TEST_F(SdkBurn, ImageWriterWritesAnIsoFile)
{
    // Device 1 is chosen after the image device is enabled. The ImagePathNotSet error below shows
    // that the chosen burn device is the image writer.
    m_sdk->SetEnableImageDevice(true);
    m_sdk->SetActive(true);
    ASSERT_EQ(m_sdk->LastError(), 0);
    m_sdk->SetBurnDevice(1);
    ASSERT_EQ(m_sdk->LastError(), 0);
    sampleTree(this, [this](const QString &r, qint64 s, char c) { return makeFile(r, s, c); });
    m_sdk->SetProjectType(ptData);
    m_sdk->ISOInfo().Level = ilLevel2;
    m_sdk->ISOInfo().AllowManyDirectories = true;
    m_sdk->Options().VolumeLabel = QStringLiteral("IMAGE");
    addTree(*m_sdk, src());

    m_sdk->Prepare(); // no file name yet
    EXPECT_EQ(m_sdk->LastError(), derr::ImagePathNotSet);
    const QString image = tmp(QStringLiteral("out.iso"));
    EXPECT_TRUE(m_sdk->SetImageFilePath(image));
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    ASSERT_FALSE(m_log.process.isEmpty());
    // The image file's size equals the size from the first progress event, so the whole planned
    // write went into the file.
    EXPECT_EQ(QFileInfo(image).size(), qint64(m_log.process.first().size));

    int rc = -1;
    const QByteArray pvd = run(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(pvd.contains("Volume id: IMAGE")) << pvd.toStdString();
    const QString out = tmp(QStringLiteral("x"));
    run(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + out, image}, &rc);
    EXPECT_EQ(rc, 0);
    expectSameFiles(src(), out);
}

// Burn called on the component's own thread delivers its events directly.
TEST_F(SdkBurn, BurnOnTheComponentsThreadDoesNotDeadlock)
{
    prepareSample();
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0);
    // Called directly on this thread, Burn delivers its events synchronously: burn-done is already
    // logged when Burn returns, and no event loop is run.
    m_sdk->Burn();
    EXPECT_EQ(m_log.burnDone, QStringList{QString()});
    EXPECT_FALSE(m_log.process.isEmpty());
    EXPECT_FALSE(m_log.offThread);
}

// The comparison runs on the preparing thread, and a higher priority puts a
// file's data first.
TEST_F(SdkBurn, ArrangementComparisonOrdersTheFileData)
{
    useMedium(mtcDVD_R);
    m_sdk->SetProjectType(ptData);
    for (const char *name : {"A.BIN", "B.BIN", "C.BIN"})
        m_sdk->AddFile(makeFile(QString::fromLatin1(name), 5000), QStringLiteral("\\"), QString::fromLatin1(name));
    // C gets 100 and B gets 50, while A keeps its default. With higher values placed first, the
    // order is C, B, A.
    m_sdk->SetFileUserParam(QStringLiteral("\\C.BIN"), 100);
    m_sdk->SetFileUserParam(QStringLiteral("\\B.BIN"), 50);
    std::atomic<int> calls{0};
    std::atomic<bool> wrongThread{false};
    // The thread id is set inside the worker before Prepare runs, so the callback compares against
    // the thread that actually prepares.
    std::thread::id preparing;
    m_sdk->SetOnCompareFilesForArrangement([&](QObject *, const TFileEntry &a, const TFileEntry &b, bool &first) {
        ++calls;
        if (std::this_thread::get_id() != preparing)
            wrongThread = true;
        // Setting first to true places a before b, so a higher UserParam puts that file's data
        // earlier.
        first = a.UserParam > b.UserParam;
    });
    std::thread worker([&] {
        preparing = std::this_thread::get_id();
        m_sdk->Prepare();
    });
    worker.join();
    ASSERT_EQ(m_sdk->LastError(), 0);
    EXPECT_GT(calls.load(), 0);
    EXPECT_FALSE(wrongThread.load());
    burnOnWorker();
    auto view = DiscView::open('E');
    ASSERT_TRUE(view.ok());
    // Each file is located by the LBA of its first extent, and a lower LBA lies earlier on the
    // disc.
    auto lba = [&](const char *p) { return view.value()->find(p).value()->extents.at(0).lba; };
    EXPECT_LT(lba("\\C.BIN"), lba("\\B.BIN"));
    EXPECT_LT(lba("\\B.BIN"), lba("\\A.BIN"));
}

// The file systems a project type asks for are what the disc then reports,
// and the read-back view shows the files.
TEST_F(SdkBurn, ProjectTypeChoosesTheFileSystems)
{
    struct Case { TProjectType type; TFileSystemTypes expected; };
    const Case cases[] = {
        {ptData, TFileSystemTypes(fstISO9660) | fstJoliet},
        {ptUDFDVD, TFileSystemTypes(fstUDF)},
        {ptISOUDF, TFileSystemTypes(fstISO9660) | fstJoliet | fstUDF},
    };
    // One source file is reused for every case, and only the project type changes.
    const QString file = makeFile(QStringLiteral("report.txt"), 5000);
    for (const Case &c : cases) {
        // Each case gets a fresh log and component, and useMedium loads a new DVD+RW, so every
        // case writes session 1.
        m_log = EventLog{};
        m_sdk = std::make_unique<TFoxBurnerSDK>();
        m_log.attach(*m_sdk);
        useMedium(mtcDVD_PLUS_RW);
        m_sdk->SetProjectType(c.type);
        m_sdk->AddFile(file, QStringLiteral("\\"), QStringLiteral("report.txt"));
        m_sdk->Prepare();
        ASSERT_EQ(m_sdk->LastError(), 0) << c.type << " " << m_sdk->LastErrorText().toStdString();
        burnOnWorker();
        ASSERT_EQ(m_log.burnDone, QStringList{QString()}) << c.type;
        m_sdk->GetTrackInformation(0, 1);
        // Exact equality: the disc must report every requested file system and no others.
        EXPECT_EQ(m_sdk->TrackInformation().FileSystem, c.expected) << c.type;
        auto view = DiscView::open('E');
        ASSERT_TRUE(view.ok()) << view.error().text;
        auto node = view.value()->find("\\report.txt");
        ASSERT_TRUE(node.ok()) << c.type;
        EXPECT_EQ(node.value()->size, 5000u);
    }
}
