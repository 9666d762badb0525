/*
 * Tests the Add dialog against the real settings file and a temporary folder holding three empty
 * files and a sub folder. Each test starts with no settings file, so the first construction
 * behaves as a first run. The tests cover the stored view, path and size, handing the selection to
 * a caller, a separate path section, listing folders whose files never answer, and icons in every
 * view. The list is filled in the background, so the tests wait with QTest::qWaitFor before
 * reading rows.
 */
#include "common/adddialog/tfrm_add.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/adddialog/tcrumbbar.h"
#include "common/adddialog/tshelllist.h"
#include "common/settings/inifile.h"
#include "platform/appfolders.h"
#include "tests/support/unansweringfiles.h"

namespace {

// The section the dialog uses by default for both view and path.
const QString Section = QStringLiteral("Corvanth - Data");

class AddDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a settings file the dialog starts with defaults: the Details view, the desktop
        // and the form's own size.
        QFile::remove(AppFolders::settingsFilePath());
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            QFile f(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QDir(folder.path()).mkdir(QStringLiteral("sub"));
    }

    IniFile ini() const { return IniFile(AppFolders::settingsFilePath()); }

    // The folder is read and sorted in the background; wait for the list a
    // user would see.
    static bool waitLoaded(Tfrm_Add &dialog)
    {
        // The order the tests expect: ".." first, then folders, then files by name.
        const QStringList shown{QStringLiteral(".."), QStringLiteral("sub"), QStringLiteral("a.txt"),
                                QStringLiteral("b.txt"), QStringLiteral("c.txt")};
        return QTest::qWaitFor([&] { return dialog.lw_Data->isLoaded() && dialog.lw_Data->entryNames() == shown; },
                               5000);
    }

    QTemporaryDir folder;
};

TEST_F(AddDialogTest, FirstRunShowsDetailsOfTheDesktopAndClosingStoresAll)
{
    Tfrm_Add dialog(nullptr);
    // Index 2 is the default View when no key is stored, and it selects Details.
    EXPECT_EQ(dialog.cb_View->currentIndex(), 2);
    EXPECT_EQ(dialog.lw_Data->viewStyle(), TShellList::Details);
    EXPECT_EQ(dialog.lw_Data->folder(), QDir::cleanPath(TShellList::desktopFolder()));
    EXPECT_FALSE(dialog.btn_Add->isEnabled());
    dialog.show();
    // Escape rejects the dialog, which goes through done and writes all four keys.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    const IniFile settings = ini();
    for (const char *key : {"View", "Path", "Height", "Width"})
        EXPECT_TRUE(settings.valueExists(Section, QString::fromLatin1(key))) << key;
    EXPECT_EQ(settings.readInteger(Section, QStringLiteral("View"), -1), 2);
}

TEST_F(AddDialogTest, RemembersFolderViewAndOnlyTheStoredSize)
{
    AppFolders::ensureSettingsFolder();
    IniFile settings = ini();
    settings.writeInteger(Section, QStringLiteral("View"), 0);
    settings.writeString(Section, QStringLiteral("Path"), folder.path());
    settings.writeInteger(Section, QStringLiteral("Height"), 333);
    Tfrm_Add dialog(nullptr);
    EXPECT_EQ(dialog.height(), 333);
    // Height is stored but Width is not, so only the height changes from 800 x 600.
    EXPECT_EQ(dialog.width(), 800); // no Width key: the form's own width
    // A stored View of 0 selects the Icons style.
    EXPECT_EQ(dialog.lw_Data->viewStyle(), TShellList::Icons);
    EXPECT_EQ(dialog.lw_Data->folder(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(dialog.shCrumbBar->crumbs().last(), QDir::cleanPath(folder.path()));

    // A stored folder that is gone shows the desktop.
    settings.writeString(Section, QStringLiteral("Path"), folder.filePath(QStringLiteral("gone")));
    Tfrm_Add again(nullptr);
    EXPECT_EQ(again.lw_Data->folder(), QDir::cleanPath(TShellList::desktopFolder()));
}

TEST_F(AddDialogTest, AddHandsOverTheSelectionWithoutParentEntry)
{
    AppFolders::ensureSettingsFolder();
    ini().writeString(Section, QStringLiteral("Path"), folder.path());
    Tfrm_Add dialog(nullptr);
    QStringList dropped;
    int runs = 0;
    dialog.setAddTarget(&dropped, [&] { ++runs; });
    dialog.show();
    ASSERT_TRUE(waitLoaded(dialog));
    EXPECT_EQ(dialog.lw_Data->entryNames().first(), QStringLiteral(".."));

    // ".." is selected along with two files, and it enables Add but is left out of what is handed
    // over.
    dialog.lw_Data->selectNames({QStringLiteral(".."), QStringLiteral("a.txt"), QStringLiteral("c.txt")});
    EXPECT_TRUE(dialog.btn_Add->isEnabled());
    QTest::mouseClick(dialog.btn_Add, Qt::LeftButton);
    EXPECT_EQ(dropped.join(u'|').toStdString(),
              (folder.filePath(QStringLiteral("a.txt")) + u'|' + folder.filePath(QStringLiteral("c.txt"))).toStdString());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialog.isVisible());
    // The same selection again hands the same paths again.
    QTest::mouseClick(dialog.btn_Add, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(dropped.size(), 2);

    // Only ".." selected: nothing is handed over.
    dialog.lw_Data->selectNames({QStringLiteral("..")});
    QTest::mouseClick(dialog.btn_Add, Qt::LeftButton);
    EXPECT_EQ(runs, 2);

    // Ctrl+A selects everything.
    QTest::keyClick(&dialog, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog.lw_Data->selectedNames().size(), dialog.lw_Data->entryNames().size());

    // Into a folder and back: the crumb bar follows, and close stores it.
    dialog.lw_Data->setFolder(folder.filePath(QStringLiteral("sub")));
    EXPECT_EQ(dialog.shCrumbBar->crumbs().last(), QDir::cleanPath(folder.filePath(QStringLiteral("sub"))));
    // Close goes through done, which stores the folder shown at that moment.
    QTest::mouseClick(dialog.btn_Finish, Qt::LeftButton);
    EXPECT_EQ(ini().readString(Section, QStringLiteral("Path"), QString()),
              QDir::cleanPath(folder.filePath(QStringLiteral("sub"))));
}

TEST_F(AddDialogTest, PathSectionOfAnotherProgram)
{
    // Path is written under the section given here, while View stays in the data section, as the
    // last two checks show.
    Tfrm_Add dialog(nullptr, QStringLiteral("Corvanth - MP3"));
    dialog.lw_Data->setFolder(folder.path());
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(ini().readString(QStringLiteral("Corvanth - MP3"), QStringLiteral("Path"), QString()),
              QDir::cleanPath(folder.path()));
    EXPECT_FALSE(ini().valueExists(Section, QStringLiteral("Path")));
    EXPECT_TRUE(ini().valueExists(Section, QStringLiteral("View")));
}

// Every row of the details view has its icon and type.
static bool rowsDescribed(Tfrm_Add &dialog, int atLeast)
{
    auto *details = dialog.lw_Data->findChild<QTreeView *>(QStringLiteral("lw_DataDetails"));
    const QModelIndex root = details->rootIndex();
    const int rows = details->model()->rowCount(root);
    // Returns false until at least atLeast rows exist, so the wait keeps polling while the list
    // fills.
    if (rows < atLeast)
        return false;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex name = details->model()->index(row, 0, root);
        // Column 0 carries the icon and column 2 the type text.
        if (name.data(Qt::DecorationRole).value<QIcon>().isNull()
            || details->model()->index(row, 2, root).data().toString().isEmpty())
            return false;
    }
    return true;
}

// The text of a row's column in the details view (1 size, 2 type).
static QString shownIn(Tfrm_Add &dialog, const QString &name, int column)
{
    auto *details = dialog.lw_Data->findChild<QTreeView *>(QStringLiteral("lw_DataDetails"));
    const QModelIndex root = details->rootIndex();
    for (int row = 0; row < details->model()->rowCount(root); ++row)
        if (details->model()->index(row, 0, root).data().toString() == name)
            return details->model()->index(row, column, root).data().toString();
    // Returns an empty string when no row has that name.
    return {};
}

static QString typeShown(Tfrm_Add &dialog, const QString &name)
{
    return shownIn(dialog, name, 2);
}

// A pipe waits for a writer when it is opened, /proc/kmsg for the kernel's
// next message: the list tells icons and types from names and kinds and
// opens no file, so such a folder lists at once.
TEST_F(AddDialogTest, FoldersOfFilesThatNeverAnswerAreListedWithoutOpeningThem)
{
    UnansweringFiles files;
    ASSERT_TRUE(files.ready());
    AppFolders::ensureSettingsFolder();
    ini().writeString(Section, QStringLiteral("Path"), files.path());
    Tfrm_Add dialog(nullptr);
    ASSERT_EQ(dialog.lw_Data->viewStyle(), TShellList::Details);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.lw_Data->isLoaded() && rowsDescribed(dialog, 4); }, 20000));
    // The list puts ".." and folders first, so both sides are compared in sorted order.
    QStringList listed = dialog.lw_Data->entryNames();
    listed.sort();
    EXPECT_EQ(listed, QStringList{QStringLiteral("..")} + files.names());
    // The helper records every file that was opened; any entry means listing opened it.
    EXPECT_EQ(files.opened().join(u' ').toStdString(), "") << "opened to be listed";
    // The name decides, not the PDF inside; the pipe is told as one.
    EXPECT_FALSE(typeShown(dialog, QStringLiteral("notes")).contains(QStringLiteral("PDF")));
    // The pipe's type text must match the shared MIME database's comment for inode/fifo.
    EXPECT_EQ(typeShown(dialog, QStringLiteral("pipe")),
              QMimeDatabase().mimeTypeForName(QStringLiteral("inode/fifo")).comment());
    // A pipe has no size to show; a file has, an empty one included.
    EXPECT_EQ(shownIn(dialog, QStringLiteral("pipe"), 1), QString());
    EXPECT_FALSE(shownIn(dialog, QStringLiteral("a.txt"), 1).isEmpty());
    EXPECT_FALSE(shownIn(dialog, QStringLiteral("a.txt"), 1).startsWith(u'-'));

    // Only once nothing above was opened: /proc holds kmsg.
    ASSERT_TRUE(files.opened().isEmpty());
    dialog.lw_Data->setFolder(QStringLiteral("/proc"));
    // /proc is large, so the wait allows up to a minute for at least ten described rows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.lw_Data->isLoaded() && rowsDescribed(dialog, 10); }, 60000));
    EXPECT_TRUE(dialog.lw_Data->entryNames().contains(QStringLiteral("self")));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AddDialogTest, RowsShowThemeIconsOrBuiltInOnesInEveryView)
{
    // A one-size icon theme of our own, so that what the desktop has does
    // not matter.
    QTemporaryDir themes;
    const QString theme = themes.filePath(QStringLiteral("Probe"));
    // Only a 16-pixel folder icon and plain-text icons exist in this theme.
    for (const char *sub : {"16x16/places", "16x16/mimetypes"})
        ASSERT_TRUE(QDir().mkpath(theme + QLatin1Char('/') + QString::fromLatin1(sub)));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Probe\nDirectories=16x16/places,16x16/mimetypes\n"
                "[16x16/places]\nSize=16\n[16x16/mimetypes]\nSize=16\n");
    index.close();
    QImage pixel(16, 16, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    ASSERT_TRUE(pixel.save(theme + QStringLiteral("/16x16/places/folder.png")));
    ASSERT_TRUE(pixel.save(theme + QStringLiteral("/16x16/mimetypes/text-plain.png")));
    ASSERT_TRUE(pixel.save(theme + QStringLiteral("/16x16/mimetypes/text-x-generic.png")));
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});

    // A theme that cannot be found must still give every row a built-in icon. Only the named theme
    // is required to give named icons.
    for (const char *themeName : {"Probe", "NoSuchTheme"}) {
        SCOPED_TRACE(themeName);
        QIcon::setThemeName(QString::fromLatin1(themeName));
        // For the unknown theme, themeName() still returns what was set, so themed is false.
        const bool themed = QIcon::themeName() == QStringLiteral("Probe");
        AppFolders::ensureSettingsFolder();
        ini().writeString(Section, QStringLiteral("Path"), folder.path());
        Tfrm_Add dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(waitLoaded(dialog));
        // The view values are used directly as cb_View indexes.
        for (int view : {TShellList::Icons, TShellList::List, TShellList::Details}) {
            SCOPED_TRACE(view);
            dialog.cb_View->setCurrentIndex(view);
            auto *shown = dialog.lw_Data->findChild<QAbstractItemView *>(
                view == TShellList::Details ? QStringLiteral("lw_DataDetails") : QStringLiteral("lw_DataList"));
            ASSERT_TRUE(shown && shown->isVisible());
            const QModelIndex root = shown->rootIndex();
            for (int row = 0; row < shown->model()->rowCount(root); ++row) {
                const QModelIndex at = shown->model()->index(row, 0, root);
                const QString name = at.data().toString();
                if (name == QStringLiteral(".."))
                    continue;
                // The reader fills the icons in the background.
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    const QIcon icon = at.data(Qt::DecorationRole).value<QIcon>();
                    return !icon.isNull() && (!themed || !icon.name().isEmpty());
                }, 5000)) << name.toStdString();
                if (themed && name == QStringLiteral("sub")) {
                    // The folder icon must come from the theme's "folder" entry.
                    EXPECT_EQ(at.data(Qt::DecorationRole).value<QIcon>().name(), QStringLiteral("folder"));
                }
            }
        }
    }
    // Restores the global icon settings for later tests.
    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
}

} // namespace
