// The ISO maker window: start-up, command line and its roads, settings and
// close.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

#include "isocompiler/tests/moldplatefixture.h"
#include "platform/uiseamscript.h"
#include "tests/support/filesizelimit.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Builds the window directly rather than through start(), so each case checks only what
// ReadCommandLine stores in the four fields, on a window that never ran its start-up.
TEST_F(MoldplateTest, ReadsTheFourPositionalParameters)
{
    struct Case
    {
        const char *name;
        QStringList parameters;
        QStringList expected; // type, path, image, exit
    };
    // Worked cases: "udf" and "-x" come back as "UDF" and "-X"; an empty type gives DATA and
    // leaves path, image and exit blank even with three more parameters; "bööt" becomes "BööT",
    // keeping its non-ASCII letters; "p" becomes the start folder's path joined with "p".
    const Case cases[] = {
        {"none", {}, {u"DATA"_s, {}, {}, {}}},
        {"empty type ignores the rest", {u""_s, u"/data"_s, u"/x.iso"_s, u"-x"_s}, {u"DATA"_s, {}, {}, {}}},
        {"all four, path as given", {u"udf"_s, u"/home/u/disc/"_s, u"/tmp/a.iso"_s, u"-x"_s},
         {u"UDF"_s, u"/home/u/disc/"_s, u"/tmp/a.iso"_s, u"-X"_s}},
        {"only ASCII letters are upper-cased", {u"bööt"_s, u"/p"_s, u"/Ä.iso"_s, u"-é"_s},
         {u"BööT"_s, u"/p"_s, u"/Ä.iso"_s, u"-é"_s}},
        {"relative paths are taken from the start folder", {u"data"_s, u"p"_s, u"out/Ä.iso"_s},
         {u"DATA"_s, QDir::current().filePath(u"p"_s), QDir::current().filePath(u"out/Ä.iso"_s), {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so no field set by an earlier case can satisfy a later
        // one.
        Tfrm_Main w;
        ReadCommandLine(c.parameters, w);
        EXPECT_EQ(w.CompilationType, c.expected[0]);
        EXPECT_EQ(w.ParamPath, c.expected[1]);
        EXPECT_EQ(w.ParamDest, c.expected[2]);
        EXPECT_EQ(w.ParamExit, c.expected[3]);
    }
}

TEST_F(MoldplateTest, StartsWithTheImageWriterAndNoDriveControls)
{
    // FS=1 is stored so the file system box's index 1 can be seen to come from the settings.
    writeSettings("[Corvanth]\nFS=1\n");
    Tfrm_Main &w = start();
    EXPECT_EQ(w.windowTitle(), u"Make ISO - Corvanth"_s);
    EXPECT_EQ(w.CompilationType, u"DATA"_s);
    EXPECT_EQ(w.cb_FS->currentIndex(), 1);
    EXPECT_TRUE(w.cb_FS->isVisible());
    EXPECT_EQ(w.cb_Disc->currentText(), u"CD 700MB"_s);
    EXPECT_EQ(w.cb_Disc->count(), 7);
    // Only the length is compared, 13 characters like the pattern, because the digits depend on
    // the time the test runs.
    EXPECT_EQ(w.txt_DiscName->text().size(), QStringLiteral("hhnn_ddmmyyyy").size());
    EXPECT_EQ(QString::fromStdString(w.xml_Compilation.root().attribute("name").as_string()), u"MyISO"_s);

    // The engine is active with the image writer as its burn device.
    EXPECT_TRUE(w.sdk_Burner->Active());
    // Device 1 is expected both as the chosen burn device and, in the device list, with a leading
    // '*'.
    EXPECT_TRUE(w.sdk_Burner->EnableImageDevice());
    EXPECT_EQ(w.sdk_Burner->BurnDevice(), 1);
    EXPECT_TRUE(w.sdk_Burner->Devices(1).startsWith(u'*'));

    // No drive, speed, disc commands or verification.
    for (QWidget *gone : std::initializer_list<QWidget *>{w.cb_Drive, w.cb_WriteSpeed, w.btn_Info, w.btn_Erase,
                                                          w.prg_Buffer, w.lbl_Buffer, w.lbl_UsageValue})
        EXPECT_FALSE(gone->isVisibleTo(&w)) << gone->objectName().toStdString();
    // findChild returning nullptr means the verify box is not built at all, not merely hidden.
    EXPECT_EQ(w.findChild<QWidget *>(u"chk_Verify"_s), nullptr);
    QStringList menus;
    for (QAction *menu : w.MainMenu1->actions())
        menus << menu->text();
    // Exactly these three top menus, in this order.
    EXPECT_EQ(menus, (QStringList{u"Compilation"_s, u"Edit"_s, u"Help"_s}));

    // The Make command's texts.
    EXPECT_EQ(w.btn_Burn->text(), u"Make"_s);
    EXPECT_EQ(w.btn_Burn->toolTip(), u"Make (Ctrl+B)"_s);
    EXPECT_EQ(w.Burn1->text(), u"Make"_s);
    EXPECT_EQ(w.Burn1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(w.lbl_DiscProgress->text(), u"Image progress:"_s);
    EXPECT_EQ(w.str_BurnStart, u"Build process started"_s);
    EXPECT_EQ(w.lbl_Total->text(), u"Size on disc: 0 MB (Files: 0, Folders: 0)"_s);
}

TEST_F(MoldplateTest, BootTypeChoosesTheTitleAndHidesTheFileSystemBox)
{
    struct Case
    {
        QStringList parameters;
        QString title;
        int fileSystem; // -1: as stored
    };
    const QString folder = source.path();
    // -1 keeps the stored index 1; with a path, boot and data give 2, udf 0 and iso 1.
    const Case cases[] = {
        {{u"boot"_s}, u"Make Boot ISO - Corvanth"_s, -1},
        // With a path the title is the data image's; the compilation stays
        // a boot compilation.
        {{u"BOOT"_s, folder}, u"Make ISO - Corvanth"_s, 2},
        {{u"udf"_s, folder}, u"Make ISO - Corvanth"_s, 0},
        {{u"iso"_s, folder}, u"Make ISO - Corvanth"_s, 1},
        {{u"data"_s, folder}, u"Make ISO - Corvanth"_s, 2},
        {{u"udf"_s}, u"Make ISO - Corvanth"_s, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parameters.join(u' ').toStdString());
        // Rewritten for every case because a closing window writes FS back into the settings, as
        // the close test below shows.
        writeSettings("[Corvanth]\nFS=1\n");
        // A path makes the start add files and show the adding dialog, so that dialog is scripted
        // before start().
        if (c.parameters.size() > 1)
            Seam::Script::runDialog(u"frm_Adding"_s);
        Tfrm_Main &w = start(c.parameters);
        EXPECT_EQ(w.windowTitle(), c.title);
        // The box is hidden exactly when the upper-cased type is BOOT, so "BOOT" with a path hides
        // it even though the title is the data image's.
        EXPECT_EQ(w.cb_FS->isVisible(), c.parameters.first().toUpper() != u"BOOT"_s);
        EXPECT_EQ(w.cb_FS->currentIndex(), c.fileSystem < 0 ? 1 : c.fileSystem);
        // Deleting the window through the fixture's pointer ends each case before the next
        // start().
        delete window.data();
    }
}

TEST_F(MoldplateTest, CommandLinePathRoads)
{
    writeFile(source.path(), u"f/a.txt"_s, "aaa");
    writeFile(source.path(), u"f/sub/b.txt"_s, "bb");
    // A path list in the settings folder, named by a path in any folder.
    const QString pathList = source.path() + u"/f/a.txt\n"_s;
    // Written under the settings folder although the case names it under /nowhere; the last check
    // expects it deleted once read.
    writeFile(AppFolders::settingsFolder(), u"templist.tmp"_s, pathList.toUtf8());
    // A file list in mixed-case extension.
    writeFile(source.path(), u"list.CvFl"_s,
              "<?xml version=\"1.0\"?><compilation name=\"L\"><file name=\"x.bin\" size=\"7\" source=\"/x.bin\"/>"
              "</compilation>");

    struct Case
    {
        QString path;
        QStringList rows; // names at the root
        bool adds;        // the adding dialog runs
    };
    const Case cases[] = {
        {source.path() + u"/f/*"_s, {u"sub"_s, u"a.txt"_s}, true},
        {source.path() + u"/missing/*"_s, {}, false},
        {u"/nowhere/templist.tmp"_s, {u"a.txt"_s}, true},
        {source.path() + u"/list.CvFl"_s, {u"x.bin"_s}, false},
        {source.path() + u"/f"_s, {u"f"_s}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.adds)
            Seam::Script::runDialog(u"frm_Adding"_s);
        Tfrm_Main &w = start({u"data"_s, c.path});
        QStringList rows;
        for (int i = 0; i < w.lw_Files->topLevelItemCount(); ++i)
            rows << w.lw_Files->topLevelItem(i)->text(0);
        EXPECT_EQ(rows, c.rows);
        delete window.data();
    }
    EXPECT_FALSE(QFile::exists(AppFolders::settingsFolder() + u"templist.tmp"_s)) << "the path list is deleted";
}

TEST_F(MoldplateTest, ActivationFailureReportsAndEnds)
{
    // The fault entry makes activation fail; the test answers the expected message and then waits
    // up to 5 seconds for the window to close and be freed on its own.
    writeFile(drives.path(), u"faults.conf"_s, "activation_fail_text=no engine\n");
    Seam::Script::expectMessage(u"Unable to initialize SDK."_s, QMessageBox::Ok);
    start();
    EXPECT_TRUE(QTest::qWaitFor([this] { return closedAndFreed(); }, 5000));
}

TEST_F(MoldplateTest, ReadsItsSettingsAndWritesItsWindowKeysAtClose)
{
    // %yyyy% is expected to become the current year and %disc% to leave nothing, giving "img_" +
    // year + "_".
    writeSettings("[Corvanth]\nISODiscLabel=img_%yyyy%_%disc%\nLedgerineLabel=data\nCache=16\nFS=0\n"
                  "DiscColor=$00112233\nSleep=0\n");
    Tfrm_Main &w = start();
    EXPECT_EQ(w.Settings.str_DiscTitle, u"img_%yyyy%_%disc%"_s);
    EXPECT_EQ(w.txt_DiscName->text(), u"img_"_s + QString::number(QDate::currentDate().year()) + u"_"_s);
    // Cache=16 is read as megabytes: 16 × 1048576 = 16777216 bytes.
    EXPECT_EQ(w.sdk_Burner->Options().CacheSize, 16 * 1048576);
    EXPECT_EQ(w.sdk_Burner->TempPath(), AppFolders::settingsFolder());
    EXPECT_FALSE(w.Settings.bool_Sleep);
    EXPECT_EQ(w.cb_FS->currentIndex(), 0);
    EXPECT_TRUE(QDir(AppFolders::tempFolder()).exists());

    w.cb_Disc->setCurrentIndex(3);
    w.cb_FS->setCurrentIndex(2);
    w.close();
    ASSERT_TRUE(closedAndFreed());
    const QByteArray ini = settingsBytes();
    // Media=3 must be the first key under [ISO]; DiscColor keeps its stored text and no Device key
    // is written.
    EXPECT_TRUE(ini.contains("[ISO]\nMedia=3\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("FS=2\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("DiscColor=$00112233\n")) << ini.constData();
    EXPECT_FALSE(ini.contains("Device=")) << "no drive to remember";
    EXPECT_TRUE(ini.contains("[DataCD]\n")) << ini.constData();
}

TEST_F(MoldplateTest, AStartRemovesWhatKilledWritersLeftAndNothingOfLiveOnes)
{
    // The child exits at once and is reaped, so its pid names a process that has ended.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    // The test process's parent serves as the live pid, since it is running while the test runs.
    const QString dead = QString::number(ended), live = QString::number(getppid());
    AppFolders::ensureSettingsFolder();
    const QString settings = AppFolders::settingsFolder();
    // A settings file and a log a killed program was replacing, an image
    // part whose writer was killed, and the same of a program still running.
    const QString part = writeFile(target.path(), u"killed.iso.part"_s, "half");
    const QString livePart = writeFile(target.path(), u"running.iso.part"_s, "half");
    // Each imagepart file holds the path of a .part image, so a dead writer's record and the image
    // part it names are expected to go together.
    const QStringList stray = {writeFile(settings, u"corvanth.ini.new."_s + dead + u".0"_s, "half"),
                               writeFile(settings, u"log.txt.new."_s + dead + u".3"_s, "half"),
                               writeFile(settings, u"imagepart."_s + dead + u".0"_s, part.toUtf8()), part};
    // The same three kinds of file for the live pid must all survive the start.
    const QStringList kept = {writeFile(settings, u"corvanth.ini.new."_s + live + u".0"_s, "half"),
                              writeFile(settings, u"imagepart."_s + live + u".0"_s, livePart.toUtf8()), livePart};
    start();
    for (const QString &file : stray)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    window->close();
    EXPECT_TRUE(closedAndFreed());
}

TEST_F(MoldplateTest, ASettingsSaveThatFailsIsToldOnceAndKeepsTheFile)
{
    writeSettings("[Corvanth]\nFS=0\n");
    Tfrm_Main &w = start();
    w.cb_Disc->setCurrentIndex(3);
    w.cb_FS->setCurrentIndex(2);
    const QByteArray before = settingsBytes();
    Seam::Script::expectMessage(u"The settings could not be saved"_s, QMessageBox::Ok);
    {
        // A full disk: every key the close writes fails.
        FileSizeLimit full(1);
        w.close();
        ASSERT_TRUE(closedAndFreed());
    }
    // The file is unchanged byte for byte although the disc and file system boxes were changed.
    EXPECT_EQ(settingsBytes(), before);
    int told = 0;
    for (const auto &m : Seam::Script::messages())
        told += m.text.contains(u"could not be saved"_s);
    // Though every key fails, the user is told exactly once.
    EXPECT_EQ(told, 1);
    const auto &m = Seam::Script::messages().back();
    // The message is expected to name the settings file and carry the system's "File too large"
    // error text.
    EXPECT_TRUE(m.text.contains(AppFolders::settingsFilePath())) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(u"File too large"_s)) << m.text.toStdString();
}

TEST_F(MoldplateTest, CloseAsksToSaveUnlessTheExitFlagIsGiven)
{
    writeFile(source.path(), u"a.txt"_s, "a");
    for (const bool exitFlag : {false, true}) {
        SCOPED_TRACE(exitFlag);
        Seam::Script::runDialog(u"frm_Adding"_s);
        QStringList parameters{u"data"_s, source.path() + u"/a.txt"_s};
        // The exit flag is the fourth parameter, so an empty image parameter fills the third
        // place.
        if (exitFlag)
            parameters << QString() << u"-x"_s;
        Tfrm_Main &w = start(parameters);
        ASSERT_EQ(w.lw_Files->topLevelItemCount(), 1);
        // Without the flag the close asks; answering No lets it close without saving.
        if (!exitFlag)
            Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::No);
        w.close();
        EXPECT_TRUE(closedAndFreed());
    }
}

TEST_F(MoldplateTest, CloseDeletesOnlyItsOwnTemporaryFiles)
{
    Tfrm_Main &w = start();
    const QString mine = writeFile(AppFolders::tempFolder(), u"mine.lnk"_s, "m");
    const QString other = writeFile(AppFolders::tempFolder(), u"other.mpg"_s, "o");
    // Only files registered in TempFiles are deleted at the close; other.mpg is never registered.
    w.TempFiles.add(mine);
    w.close();
    ASSERT_TRUE(closedAndFreed());
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(other)) << "another program's file in the shared folder stays";
}
