// System actions: shutdown never fires in a test, dismount is routed through
// the seam, clipboard file lists come back whole, and the folders follow the
// environment.
#include "platform/appfolders.h"
#include "platform/systemactions.h"
#include "platform/uiseamscript.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Action = Seam::Script::DesktopAction;

TEST(SystemActions, ShutdownIsOnlyRecordedInTestMode)
{
    // Refused unless the script says otherwise, with a reason to log.
    QString reason;
    // ShutdownWindows ignores its flags and passes Reason on to Seam::shutdownSystem; the script
    // refuses by default and fills Reason.
    EXPECT_FALSE(ShutdownWindows(EWX_SHUTDOWN | EWX_FORCE, &reason));
    EXPECT_FALSE(reason.isEmpty());
    // A null Reason is allowed; the refusal is still recorded.
    EXPECT_FALSE(ShutdownWindows(EWX_SHUTDOWN | EWX_FORCE));
    Seam::Script::setShutdownAccepted(true);
    EXPECT_TRUE(ShutdownWindows(EWX_SHUTDOWN | EWX_FORCE));
    // Three requests are recorded, the two refused ones and the accepted one alike.
    EXPECT_EQ(Seam::Script::actions(Action::Shutdown).size(), 3u);
}

TEST(SystemActions, DismountGoesThroughTheSeam)
{
    Seam::Script::setDismountResult(false);
    // A mount point fails the drive-letter check, so it reaches the seam as given, and the
    // scripted false is returned.
    EXPECT_FALSE(DismountDrive(u"/media/disc"_s));
    const auto d = Seam::Script::actions(Action::Dismount);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].target, u"/media/disc"_s);
}

TEST(SystemActions, DismountMapsADriveLetterToItsMountPoint)
{
    // The resolver is process-wide: D is mounted, F has a device but no mount point, and any other
    // letter is unknown to the system.
    SetDriveVolumeResolver([](QChar letter) -> DriveVolume {
        if (letter == u'D')
            return {u"/dev/sr0"_s, u"/media/me/My Disc"_s};
        if (letter == u'F')
            return {u"/dev/sr1"_s, {}};
        return {};
    });
    struct Case { QString letter; bool result; QString target; };
    // Traced: "d:\\" passes the letter check and is uppercased to D; "F:" returns true with no
    // seam call; "E:" gets an empty DriveVolume and falls through unchanged; "/media/x" is no
    // letter at all.
    const Case cases[] = {
        {u"D"_s, true, u"/media/me/My Disc"_s},
        {u"d:\\"_s, true, u"/media/me/My Disc"_s},
        {u"F:"_s, true, {}},   // a real drive whose disc is not mounted: nothing to do
        {u"E:"_s, true, u"E:"_s}, // a virtual drive: handed on as it is
        {u"/media/x"_s, true, u"/media/x"_s},
    };
    for (const Case &c : cases) {
        // The script is reset per case, so the recorded dismounts are only this case's.
        Seam::Script::reset();
        Seam::Script::setDismountResult(true);
        EXPECT_EQ(DismountDrive(c.letter), c.result) << c.letter.toStdString();
        const auto d = Seam::Script::actions(Action::Dismount);
        if (c.target.isEmpty()) {
            EXPECT_TRUE(d.empty()) << c.letter.toStdString();
        } else {
            ASSERT_EQ(d.size(), 1u) << c.letter.toStdString();
            EXPECT_EQ(d[0].target, c.target);
        }
    }
    // The resolver is a static shared by later tests; an empty one makes letters pass through
    // unchanged again.
    SetDriveVolumeResolver({});
}

TEST(SystemActions, ClipboardFileNamesAreReadWhole)
{
    // Names far past 261 characters, one with blanks and non-ASCII letters.
    const QString longName = u"/tmp/"_s + QString(300, u'a') + u"/"_s + QString(200, u'b') + u".txt"_s;
    const QString spaced = u"/tmp/Новая папка/file #1.txt"_s;
    ASSERT_GT(longName.size(), 261);
    // The clipboard takes ownership of this QMimeData.
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(longName), QUrl::fromLocalFile(spaced)});
    QGuiApplication::clipboard()->setMimeData(data);

    const QStringList names = ClipboardFileNames();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], longName);
    EXPECT_EQ(names[1], spaced);
}

TEST(SystemActions, ClipboardWithoutFileListGivesNoNames)
{
    // Plain text carries no URL list, so nothing is returned.
    QGuiApplication::clipboard()->setText(u"/tmp/just text"_s);
    EXPECT_TRUE(ClipboardFileNames().isEmpty());
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(ClipboardFileNames().isEmpty());
}

TEST(SystemActions, FoldersFollowTheEnvironment)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/cfg/");
    // The variable's trailing slash is dropped here, while the derived folders end in one.
    EXPECT_EQ(GetAppDataFolder(), u"/srv/cfg"_s);
    EXPECT_EQ(AppFolders::settingsFolder(), u"/srv/cfg/Corvanth/Corvanth/"_s);
    EXPECT_EQ(AppFolders::settingsFilePath(), u"/srv/cfg/Corvanth/Corvanth/corvanth.ini"_s);
    EXPECT_EQ(AppFolders::tempFolder(), u"/srv/cfg/Corvanth/Temp/"_s);
    // An empty variable counts as unset, and the home folder's .config is used.
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(GetAppDataFolder(), QDir::homePath() + u"/.config"_s);
    qputenv("XDG_CONFIG_HOME", saved);

    AppFolders::setProgramFolderOverride(u"/opt/corvanth"_s);
    EXPECT_EQ(AppFolders::launcherPath(), u"/opt/corvanth/corvanth"_s);
    EXPECT_EQ(AppFolders::helpFilePath(), u"/opt/corvanth/README.md"_s);
    // An empty override restores the executable's folder, with a trailing slash.
    AppFolders::setProgramFolderOverride({});
    EXPECT_EQ(AppFolders::programFolder(), QCoreApplication::applicationDirPath() + u"/"_s);
}
