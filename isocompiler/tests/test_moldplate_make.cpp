// The Make command and its job, driven through the window: checks, the
// image file, the log, cancel, failures and the close during a job.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/mount.h>
#include <sched.h>

#include "common/jobroad/tests/cancelonlog.h"
#include "engine/devices/writehooks.h"
#include "isocompiler/commandline.h"
#include "isocompiler/tests/moldplatefixture.h"
#include "platform/uiseamscript.h"
#include "tests/support/runtool.h"

using namespace Qt::StringLiterals;
using corvanth::engine::setWhileClosing;

namespace {

// A file of `size` bytes that takes no room: a hole with one byte at its end.
void sparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size - 1));
    ASSERT_TRUE(file.seek(size - 1));
    file.write("x", 1);
}

} // namespace

class MoldplateMakeTest : public MoldplateTest
{
protected:
    // A window holding `paths`, started without a command line.
    Tfrm_Main &withFiles(const QStringList &paths, const QStringList &parameters = {})
    {
        Tfrm_Main &w = start(parameters);
        Seam::Script::runDialog(u"frm_Adding"_s);
        w.drop_List->Files = paths;
        w.AddFiles(w.drop_List);
        return w;
    }

    // The Make command answered with `file` in the save dialog.
    void make(Tfrm_Main &w, const QString &file)
    {
        Seam::Script::answerFileDialog(u"dlg_Save"_s, {file});
        Seam::Script::runDialog(u"frm_Prepare"_s);
        w.btn_Burn->click();
    }

    QString image(const QString &name) const { return target.path() + u"/"_s + name; }
};

TEST_F(MoldplateMakeTest, MakeWritesTheImageAndLogsHeaderAndFooter)
{
    writeSettings("[Corvanth]\nFS=1\n");
    // A drive the ISO maker could list: it takes it neither at start-up
    // nor for its job.
    ASSERT_TRUE(corvanth::engine::VirtualDriveStore(drives.path().toStdString())
                    .createDrive(corvanth::engine::VirtualDriveStore::defaultDriveInfo('E'))
                    .ok());
    const QString a = writeFile(source.path(), u"docs/a.txt"_s, "alpha");
    Tfrm_Main &w = withFiles({source.path() + u"/docs"_s});
    const QString file = image(u"out"_s);
    make(w, file);
    ASSERT_TRUE(jobEnded());
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpened(), 0u);

    EXPECT_TRUE(QFile::exists(file + u".iso"_s)) << "the default extension is added";
    EXPECT_FALSE(QFile::exists(file + u".iso.part"_s));
    const QStringList lines = log().split(u'\n');
    ASSERT_GE(lines.size(), 10) << log().toStdString();
    EXPECT_EQ(lines[0], u"Make ISO - Corvanth"_s);
    EXPECT_EQ(lines[1], file + u".iso"_s);
    EXPECT_EQ(lines[2], u"ISO Level 2"_s);
    EXPECT_EQ(lines[3], QString());
    EXPECT_TRUE(lines[4].endsWith(u"] Applying settings"_s)) << lines[4].toStdString();
    EXPECT_TRUE(log().contains(u"] 1 files (0 MB)\n"_s)) << log().toStdString();
    EXPECT_TRUE(log().contains(u"] Build process started\n"_s));
    EXPECT_TRUE(log().contains(u"] Build process completed successfully\n"_s));
    EXPECT_EQ(lines[lines.size() - 2], u"Image file size: 0 MB"_s);
    EXPECT_TRUE(lines.last().startsWith(u"Total time: 00:00:0"_s)) << lines.last().toStdString();
    EXPECT_EQ(w.pnl_Action->text(), u"Process completed successfully"_s);
    EXPECT_TRUE(w.btn_Advance->isVisible());
    EXPECT_FALSE(w.btn_Cancel->isVisible());
    EXPECT_EQ(QString::fromUtf8(logFile()).trimmed(), log().trimmed()) << "SaveLog writes log.txt";

    // The image reads back with an independent reader.
    const QString listing = RunTool(u"isoinfo"_s, {u"-f"_s, u"-i"_s, file + u".iso"_s});
    EXPECT_TRUE(listing.contains(u"/DOCS/A.TXT\n"_s)) << listing.toStdString();

    // Advance returns to the compilation with its title.
    w.btn_Advance->click();
    EXPECT_TRUE(w.pnl_Project->isVisible());
    EXPECT_EQ(w.windowTitle(), u"Make ISO - Corvanth"_s);
    EXPECT_TRUE(w.mem_MainLog->toPlainText().isEmpty());
}

TEST_F(MoldplateMakeTest, ChecksBeforeTheFileDialog)
{
    writeFile(source.path(), u"a.txt"_s, "a");
    {
        // A boot image that does not exist stops a boot compilation.
        writeSettings("[Corvanth]\nBootImage=/nowhere/boot.img\n");
        Tfrm_Main &w = withFiles({source.path() + u"/a.txt"_s}, {u"boot"_s});
        Seam::Script::expectMessage(u"Please specify boot image file in Options > Boot."_s, QMessageBox::Ok);
        w.btn_Burn->click();
        EXPECT_TRUE(w.pnl_Project->isVisible());
        delete window.data();
    }
    {
        // A boot number that is no whole number in range is reported before
        // anything starts, and the window stays with the compilation.
        const QString boot = writeFile(source.path(), u"boot.img"_s, QByteArray(1474560, '\0'));
        writeSettings("[Corvanth]\nAutoBoot=0\nSegment=1984\nSectors=70000\nBootImage=" + boot.toUtf8() + "\n");
        Tfrm_Main &w = withFiles({source.path() + u"/a.txt"_s}, {u"boot"_s});
        Seam::Script::expectMessage(u"sector count \"70000\" is not a whole number from 1 to 65535"_s, QMessageBox::Ok);
        w.btn_Burn->click();
        EXPECT_TRUE(w.pnl_Project->isVisible());
        EXPECT_FALSE(w.MakeRoad->JobRunning());
        delete window.data();
    }
    {
        // An empty compilation offers the Add dialog, then warns.
        writeSettings("[Corvanth]\nBootImage=/nowhere/boot.img\n");
        Tfrm_Main &w = start();
        Seam::Script::answerDialog(u"frm_Add"_s, [](QDialog &d) { d.reject(); });
        Seam::Script::expectMessage(u"Please add at least one file to the list."_s, QMessageBox::Ok);
        w.btn_Burn->click();
        // A cancelled file dialog stops silently; a data image ignores the
        // missing boot image.
        Seam::Script::runDialog(u"frm_Adding"_s);
        w.drop_List->Files = {source.path() + u"/a.txt"_s};
        w.AddFiles(w.drop_List);
        Seam::Script::answerFileDialog(u"dlg_Save"_s, {});
        w.btn_Burn->click();
        EXPECT_TRUE(w.pnl_Project->isVisible());
    }
}

TEST_F(MoldplateMakeTest, PrepareFailureExplainsAndWritesNothing)
{
    writeSettings("[Corvanth]\nFS=1\n");
    sparseFile(source.path() + u"/big.bin"_s, (qint64(4) << 30) + 1);
    Tfrm_Main &w = withFiles({source.path() + u"/big.bin"_s});
    make(w, image(u"big.iso"_s));
    ASSERT_TRUE(jobEnded());
    EXPECT_TRUE(log().contains(u"] Prepare process failed (ISO file system cannot handle any file with size more than "
                               u"2GB. Switch to UDF only (without ISO9660).)\n"_s))
        << log().toStdString();
    EXPECT_TRUE(log().contains(u"\nImage file size: 0 MB\n"_s));
    EXPECT_FALSE(QFile::exists(image(u"big.iso"_s)));
    EXPECT_EQ(w.pnl_Action->text(), u"Prepare process failed"_s);
    EXPECT_TRUE(w.btn_Advance->isVisible());
}

// Cancels the job at its first progress past the start, answering Yes.
class CancelAtProgress : public QObject
{
public:
    CancelAtProgress(Tfrm_Main &w) : QObject(&w)
    {
        connect(w.sdk_Burner, &TFoxBurnerSDK::OnBurnDone, this, [this] { ++dones; });
        connect(w.sdk_Burner, &TFoxBurnerSDK::OnProcess, this,
                [this, &w](QObject *, float, float, float, double written, double) {
                    if (written <= 0 || cancelled)
                        return;
                    cancelled = true;
                    Seam::Script::expectMessage(u"Are you sure you want to cancel?"_s, QMessageBox::Yes);
                    w.btn_CancelClick();
                });
    }
    bool cancelled = false;
    int dones = 0;
};

TEST_F(MoldplateMakeTest, CancelInTheMiddleLeavesNoFileAndKeepsAnOldOne)
{
    writeSettings("[Corvanth]\nFS=0\n");
    sparseFile(source.path() + u"/big.bin"_s, qint64(1) << 30);
    const QString file = image(u"old.iso"_s);
    writeFile(target.path(), u"old.iso"_s, "the old image");
    Tfrm_Main &w = withFiles({source.path() + u"/big.bin"_s});
    auto *cancel = new CancelAtProgress(w);
    make(w, file);
    ASSERT_TRUE(jobEnded());
    EXPECT_TRUE(cancel->cancelled);
    EXPECT_EQ(cancel->dones, 1);
    EXPECT_TRUE(log().contains(u"] Cancelling\n"_s)) << log().toStdString();
    EXPECT_TRUE(log().contains(u"] Operation cancelled by user\n"_s)) << log().toStdString();
    EXPECT_FALSE(log().contains(u"completed successfully"_s));
    EXPECT_EQ(w.pnl_Action->text(), u"Operation cancelled by user"_s);
    EXPECT_FALSE(QFile::exists(file + u".part"_s));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the old image") << "replaced only by a complete image";
}

// A cancel and the replacing of the old image race: the writer is held where
// the complete image is about to take the file's name, and the cancel is
// confirmed before it goes on, after the new image is in place (before the
// road has heard of the burn's end), or at the same time. Whatever comes
// first, what the log says is what the file is, as an independent reader
// sees it: the old image after "cancelled" alone, the new one after "written
// completely", with its size.
TEST_F(MoldplateMakeTest, ACancelAsTheImageReplacesTheOldOneIsToldAsItLanded)
{
    writeSettings("[Corvanth]\nFS=1\n");
    const QString file = image(u"race.iso"_s), old = image(u"old-copy.iso"_s);
    writeFile(target.path(), u"oldtree/old.txt"_s, "old");
    RunTool(u"xorriso"_s, {u"-as"_s, u"mkisofs"_s, u"-V"_s, u"OLDIMAGE"_s, u"-o"_s, old, target.path() + u"/oldtree"_s});
    const auto label = [](const QString &path) {
        static const QRegularExpression id(u"Volume id: (\\S+)"_s);
        return id.match(RunTool(u"isoinfo"_s, {u"-d"_s, u"-i"_s, path})).captured(1);
    };
    ASSERT_EQ(label(old), u"OLDIMAGE"_s);
    TestFiles::makeFile(source.path() + u"/new.bin"_s, 3 << 20);
    Tfrm_Main &w = withFiles({source.path() + u"/new.bin"_s});
    w.txt_DiscName->setText(u"NEWIMAGE"_s);

    // Shared with the hook, which a job cut short by a failed check could
    // still run after this test.
    struct Gate
    {
        std::atomic<bool> reached{false}, open{false};
    };
    const auto gate = std::make_shared<Gate>();
    std::atomic<bool> &atReplace = gate->reached, &release = gate->open;
    setWhileClosing([gate] {
        gate->reached = true;
        while (!gate->open)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const auto unhook = qScopeGuard([&] {
        release = true;
        if (!w.MakeRoad->JobRunning())
            setWhileClosing({});
    });
    enum class Order { CancelFirst, ReplaceFirst, Together };
    for (int round = 0; round < 30; ++round) {
        const auto order = Order(round % 3);
        SCOPED_TRACE(round);
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(old, file));
        atReplace = false;
        release = false;
        make(w, file);
        ASSERT_TRUE(QTest::qWaitFor([&] { return atReplace.load(); }, 60000)) << log().toStdString();
        if (order != Order::CancelFirst)
            release = true;
        // The new image in place, its burn's end not yet handled: the
        // events wait while this thread does.
        if (order == Order::ReplaceFirst)
            while (QFile::exists(file + u".part"_s))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Seam::Script::expectMessage(u"Are you sure you want to cancel?"_s, QMessageBox::Yes);
        w.btn_CancelClick();
        release = true;
        ASSERT_TRUE(jobEnded());

        const QString text = log();
        const QString onDisk = label(file);
        EXPECT_TRUE(text.contains(u"] Operation cancelled by user\n"_s)) << text.toStdString();
        const bool written = text.contains(u"] The image was written completely before the cancel.\n"_s);
        if (order == Order::CancelFirst) {
            EXPECT_EQ(onDisk, u"OLDIMAGE"_s);
        } else if (order == Order::ReplaceFirst) {
            EXPECT_EQ(onDisk, u"NEWIMAGE"_s);
        }
        EXPECT_EQ(onDisk, written ? u"NEWIMAGE"_s : u"OLDIMAGE"_s) << text.toStdString();
        EXPECT_EQ(text.contains(u"\nImage file size: 0 MB\n"_s), !written) << text.toStdString();
        EXPECT_FALSE(QFile::exists(file + u".part"_s));
        w.btn_Advance->click();
    }
}

TEST_F(MoldplateMakeTest, CloseDuringAJobWaitsForItsEnd)
{
    writeSettings("[Corvanth]\nFS=0\n");
    sparseFile(source.path() + u"/big.bin"_s, qint64(1) << 30);
    Tfrm_Main &w = withFiles({source.path() + u"/big.bin"_s});
    bool asked = false;
    QObject guard;
    QObject::connect(w.sdk_Burner, &TFoxBurnerSDK::OnProcess, &guard,
                     [&](QObject *, float, float, float, double written, double) {
                         if (written <= 0 || asked)
                             return;
                         asked = true;
                         // No: the job goes on and the window stays.
                         Seam::Script::expectMessage(u"Are you sure you want to cancel?"_s, QMessageBox::No);
                         w.close();
                         EXPECT_TRUE(w.btn_Cancel->isEnabled());
                         // Yes: the window closes once the job has ended.
                         Seam::Script::expectMessage(u"Are you sure you want to cancel?"_s, QMessageBox::Yes);
                         w.close();
                         EXPECT_FALSE(closedAndFreed());
                         // A second close while the abort runs asks nothing.
                         w.close();
                         Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::No);
                     });
    make(w, image(u"closing.iso"_s));
    ASSERT_TRUE(QTest::qWaitFor([this] { return closedAndFreed(); }, 60000));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QFile::exists(image(u"closing.iso"_s)));
    EXPECT_FALSE(QFile::exists(image(u"closing.iso.part"_s)));
}

// The system takes the power-off: the program ends as the system's stop
// would end it, asking nothing (the save question would wait for nobody).
TEST_F(MoldplateMakeTest, ShutdownWritesTheLogAndCloses)
{
    writeSettings("[Corvanth]\nSaveLog=0\nConfirm=1\n");
    writeFile(source.path(), u"a.txt"_s, "a");
    Tfrm_Main &w = withFiles({source.path() + u"/a.txt"_s});
    w.chk_ShutDown->setChecked(true);
    Seam::Script::setShutdownAccepted(true);
    make(w, image(u"s.iso"_s));
    ASSERT_TRUE(QTest::qWaitFor([this] { return closedAndFreed(); }, 60000));
    EXPECT_TRUE(Seam::Script::messages().empty());
    EXPECT_EQ(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).size(), 1u);
    EXPECT_TRUE(logFile().contains("Build process completed successfully"));
}

TEST_F(MoldplateMakeTest, CommandLineMakesTheImageAndExits)
{
    writeFile(source.path(), u"in/a.txt"_s, "a");
    Seam::Script::runDialog(u"frm_Adding"_s);
    Seam::Script::runDialog(u"frm_Prepare"_s);
    const QString file = image(u"cli.iso"_s);
    writeFile(target.path(), u"cli.iso"_s, "older");
    start({u"udf"_s, source.path() + u"/in"_s, file, u"-x"_s});
    ASSERT_TRUE(QTest::qWaitFor([this] { return closedAndFreed(); }, 60000));
    EXPECT_GT(QFileInfo(file).size(), 100000);
    const QByteArray saved = logFile();
    EXPECT_TRUE(saved.startsWith("Make ISO - Corvanth\n" + file.toUtf8() + "\nUDF 2.01\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("Build process completed successfully"));
}

// A path that gives nothing makes no image and the program says so in its
// exit status, as a made image does in its own.
TEST_F(MoldplateMakeTest, CommandLinePathThatGivesNothingIsRefusedWithStatusOne)
{
    QDir(source.path()).mkpath(u"empty"_s);
    const QString file = image(u"out.iso"_s);
    const QString nothing = u"There is nothing to put in the image from:"_s;
    // A missing path still runs the adding dialog; an empty folder's "*"
    // adds nothing without it.
    const std::pair<QString, bool> cases[] = {{source.path() + u"/missing"_s, true},
                                              {source.path() + u"/empty/*"_s, false}};
    for (const auto &[path, adding] : cases) {
        SCOPED_TRACE(path.toStdString());
        if (adding)
            Seam::Script::runDialog(u"frm_Adding"_s);
        Seam::Script::expectMessage(nothing, QMessageBox::Ok);
        const QString logPath = AppFolders::settingsFolder() + u"log.txt"_s;
        QFile::remove(logPath);
        EXPECT_EQ(RunMoldplate({u"iso"_s, path, file, u"-x"_s}), 1);
        // The log file holds the reason the box gave.
        QFile saved(logPath);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(nothing + u' ' + path));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(QFileInfo::exists(file + u".part"_s));
        Seam::Script::verifyDone();
    }
    writeFile(source.path(), u"in/a.txt"_s, "a");
    Seam::Script::runDialog(u"frm_Adding"_s);
    Seam::Script::runDialog(u"frm_Prepare"_s);
    EXPECT_EQ(RunMoldplate({u"iso"_s, source.path() + u"/in"_s, file, u"-x"_s}), 0);
    EXPECT_GT(QFileInfo(file).size(), 0);
}

// A small volume of its own for this test process (a private mount
// namespace); skipped where the system does not allow one.
class SmallVolume
{
public:
    explicit SmallVolume(const QString &at, const char *size)
    {
        if (::unshare(CLONE_NEWNS) != 0)
            return;
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        const QByteArray options = QByteArray("size=") + size;
        ok = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    bool ok = false;
};

TEST_F(MoldplateMakeTest, FullVolumeFailsTheSpaceCheck)
{
    SmallVolume volume(target.path(), "1m");
    if (!volume.ok)
        GTEST_SKIP() << "no private mount";
    // Fill it to the last byte.
    QFile filler(image(u"filler"_s));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    while (filler.write(QByteArray(4096, 'f')) > 0 && filler.flush()) {
    }
    filler.close();
    writeFile(source.path(), u"a.txt"_s, "a");
    const QString full = u"There is not enough space on the disc.\nDrive letter: "_s + target.path();
    // Unattended, the refused make ends the program as a failed one.
    Seam::Script::runDialog(u"frm_Adding"_s);
    Seam::Script::expectMessage(full, QMessageBox::Ok);
    EXPECT_EQ(runToItsEnd([&] { return RunMoldplate({u"iso"_s, source.path() + u"/a.txt"_s, image(u"x.iso"_s), u"-x"_s}); }), 1);
    EXPECT_FALSE(QFileInfo::exists(image(u"x.iso"_s)));

    Tfrm_Main &w = withFiles({source.path() + u"/a.txt"_s});
    Seam::Script::answerFileDialog(u"dlg_Save"_s, {image(u"x.iso"_s)});
    Seam::Script::expectMessage(full, QMessageBox::Ok);
    w.btn_Burn->click();
    EXPECT_TRUE(w.pnl_Project->isVisible());
}

// The file an image replaces stays until the image is complete: its size
// is no room for the new one.
TEST_F(MoldplateMakeTest, FileBeingReplacedIsNoRoom)
{
    SmallVolume volume(target.path(), "2m");
    if (!volume.ok)
        GTEST_SKIP() << "no private mount";
    writeFile(target.path(), u"x.iso"_s, QByteArray(1200 * 1024, 'o'));
    writeFile(source.path(), u"a.bin"_s, QByteArray(1000 * 1024, 'a'));
    Tfrm_Main &w = withFiles({source.path() + u"/a.bin"_s});
    Seam::Script::answerFileDialog(u"dlg_Save"_s, {image(u"x.iso"_s)});
    Seam::Script::expectMessage(u"There is not enough space on the disc.\nDrive letter: "_s + target.path(),
                                QMessageBox::Ok);
    w.btn_Burn->click();
    EXPECT_TRUE(w.pnl_Project->isVisible());
    // The reason alone stands in the log, on one line.
    EXPECT_FALSE(log().contains(u'\n')) << log().toStdString();
    EXPECT_TRUE(log().endsWith(u"There is not enough space on the disc. Drive letter: "_s + target.path()))
        << log().toStdString();
    EXPECT_EQ(QFileInfo(image(u"x.iso"_s)).size(), 1200 * 1024);
}

TEST_F(MoldplateMakeTest, VolumeFullInTheMiddleFailsAndLeavesNothing)
{
    SmallVolume volume(target.path(), "8m");
    if (!volume.ok)
        GTEST_SKIP() << "no private mount";
    writeFile(source.path(), u"a.txt"_s, "a");
    // Small enough for the space check (it counts file bytes), too big for
    // the volume once the file system is added.
    writeFile(source.path(), u"b.bin"_s, QByteArray(5 * 1024 * 1024 + 700 * 1024, 'b'));
    writeFile(target.path(), u"big.iso"_s, QByteArray(2 * 1024 * 1024, 'o'));
    Tfrm_Main &w = withFiles({source.path() + u"/a.txt"_s, source.path() + u"/b.bin"_s});
    w.cb_FS->setCurrentIndex(2);
    make(w, image(u"big.iso"_s));
    ASSERT_TRUE(jobEnded());
    EXPECT_TRUE(log().contains(u"] Build process failed ("_s)) << log().toStdString();
    EXPECT_EQ(w.pnl_Action->text(), u"Process failed"_s);
    EXPECT_FALSE(QFile::exists(image(u"big.iso.part"_s)));
    EXPECT_EQ(QFileInfo(image(u"big.iso"_s)).size(), 2 * 1024 * 1024) << "the old file stays";
    // No image was made: the footer does not give the older file's size.
    const QStringList lines = log().split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], u"Image file size: 0 MB"_s) << log().toStdString();
}

// A cancel confirmed before the project is built ends the make there: no
// image and no part file, one end, the log says it was cancelled.
TEST_F(MoldplateMakeTest, ACancelBeforeTheProjectIsBuiltWritesNoImage)
{
    writeSettings("[Corvanth]\nFS=0\n");
    writeFile(source.path(), u"a.txt"_s, "a");
    const QString file = image(u"new.iso"_s);
    Tfrm_Main &w = withFiles({source.path() + u"/a.txt"_s});
    auto *cancel = new CancelOnLog(w, u"Applying settings"_s);
    // No Prepare dialog: the cancel comes before it.
    Seam::Script::answerFileDialog(u"dlg_Save"_s, {file});
    w.btn_Burn->click();
    ASSERT_TRUE(jobEnded());
    EXPECT_TRUE(cancel->pressed);
    EXPECT_EQ(log().count(u"Operation cancelled by user"_s), 1) << log().toStdString();
    EXPECT_FALSE(log().contains(u"Build process"_s)) << log().toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + u".part"_s));
}

// "-X" with no image to make leaves the window to its user: a start-up
// warning is a box the user sees, not a line in a log nobody reads.
TEST_F(MoldplateMakeTest, ExitFlagWithoutAnImageShowsStartUpWarnings)
{
    const QString list = writeFile(source.path(), u"broken.cvfl"_s, "not a file list");
    Seam::Script::expectMessage(u"The file list could not be loaded:"_s, QMessageBox::Ok);
    Tfrm_Main &w = start({u"data"_s, list, QString(), u"-X"_s});
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_FALSE(Seam::Script::messages().front().unattended);
    EXPECT_FALSE(closedAndFreed());
    EXPECT_FALSE(w.mem_MainLog->toPlainText().contains(u"could not be loaded"_s));
}
