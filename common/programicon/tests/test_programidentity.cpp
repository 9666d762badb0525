// A program's name and icon on the desktop: the desktop entry the taskbar
// progress addresses, and the windows' icon from the theme or built in.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/programicon/programidentity.h"
#include "platform/launcherentry.h"

namespace {

const char *const Programs[] = {"ledgerine", "moldplate", "vivarrow", "tunewright",
                                "kilnprint", "trothscan", "platelore"};

class ProgramIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldPaths = QIcon::themeSearchPaths();
        oldTheme = QIcon::themeName();
        oldName = QCoreApplication::applicationName();
        oldDesktop = QGuiApplication::desktopFileName();
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(oldPaths);
        QIcon::setThemeName(oldTheme);
        QCoreApplication::setApplicationName(oldName);
        QGuiApplication::setDesktopFileName(oldDesktop);
        QApplication::setWindowIcon(QIcon());
    }
    QStringList oldPaths;
    QString oldTheme, oldName, oldDesktop;
};

} // namespace

TEST_F(ProgramIdentityTest, NamesTheDesktopEntryAndGivesWindowsTheBuiltInIcon)
{
    QIcon::setThemeName(QStringLiteral("NoSuchTheme"));
    ProgramIdentity::apply(QStringLiteral("ledgerine"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("ledgerine"));
    // The file the installation puts into share/applications.
    EXPECT_EQ(LauncherEntry::appUri(), QStringLiteral("application://ledgerine.desktop"));
    QWidget window;
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(48, 48)));

    for (const char *program : Programs) {
        const QIcon icon = ProgramIdentity::icon(QString::fromLatin1(program));
        EXPECT_EQ(icon.availableSizes().size(), 4) << program;
        EXPECT_FALSE(icon.pixmap(256).toImage().isNull()) << program;
    }
    EXPECT_TRUE(ProgramIdentity::icon(QStringLiteral("nothing")).isNull());
}

TEST_F(ProgramIdentityTest, InstalledThemeIconComesFirst)
{
    QTemporaryDir themes;
    const QString apps = themes.filePath(QStringLiteral("Probe/48x48/apps"));
    ASSERT_TRUE(QDir().mkpath(apps));
    QFile index(themes.filePath(QStringLiteral("Probe/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Probe\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\n");
    index.close();
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(apps + QStringLiteral("/platelore.png")));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("Probe"));
    EXPECT_EQ(ProgramIdentity::icon(QStringLiteral("platelore")).name(), QStringLiteral("platelore"));
    // A program the theme lacks keeps its own.
    EXPECT_TRUE(ProgramIdentity::icon(QStringLiteral("ledgerine")).name().isEmpty());
    EXPECT_FALSE(ProgramIdentity::icon(QStringLiteral("ledgerine")).isNull());
}
