// Style files: validity, activation by the style's own name, the plain look
// kept for a missing or bad file, and the dark-log marking.
#include "common/style/visualstyle.h"

#include "platform/appfolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A valid style whose internal name, Night Owl, matches none of the file names the tests write it
// under; the broken files below are each made from it by one replacement.
const QByteArray GoodStyle = "[Style]\n"
                             "Name=Night Owl\n"
                             "[Colors]\n"
                             "ButtonHot=#102030\n"
                             "ButtonFocused=#405060\n"
                             "ButtonPressed=#708090\n"
                             "WindowText=#EEEEEE\n"
                             "Window=#202124\n"
                             "BtnFace=#303134\n"
                             "[StyleSheet]\n"
                             "QToolTip { color: #EEEEEE; }\n";

class VisualStyleTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder as the program folder, so themePath resolves into
    // that folder's themes sub-folder.
    QTemporaryDir folder;

    void SetUp() override
    {
        QDir(folder.path()).mkpath(u"themes"_s);
        AppFolders::setProgramFolderOverride(folder.path());
    }
    // Clearing the override sends later code back to the real program folder.
    void TearDown() override { AppFolders::setProgramFolderOverride({}); }

    void writeTheme(const QString &fileName, const QByteArray &bytes)
    {
        QFile f(folder.filePath(u"themes/"_s + fileName));
        // An ASSERT in this helper only returns from the helper; the calling test goes on and then
        // fails its own checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

// Runs before any test of this file activates a style (one process may run them all).
TEST_F(VisualStyleTest, MissingOrInvalidFilesLeaveThePlainLook)
{
    const QPalette before = QApplication::palette();
    QByteArray noName = GoodStyle;
    noName.replace("Name=Night Owl", "Name=");
    QByteArray badColour = GoodStyle;
    badColour.replace("Window=#202124", "Window=dark");
    QByteArray missingColour = GoodStyle;
    missingColour.replace("BtnFace=#303134\n", "");
    writeTheme(u"NoName.vsf"_s, noName);
    writeTheme(u"BadColour.vsf"_s, badColour);
    writeTheme(u"Missing.vsf"_s, missingColour);
    writeTheme(u"Binary.vsf"_s, QByteArray("\x00\x01\x02VSF\xff", 8));
    writeTheme(u"Night.vsf"_s, GoodStyle);

    // Each name fails for its own reason: no file, an empty Name, a colour without '#', a missing
    // BtnFace, bytes that are not a style file, and a name ending in '.vsf' to which themePath
    // adds a second extension.
    for (const QString &name : {u"Absent"_s, u"NoName"_s, u"BadColour"_s, u"Missing"_s, u"Binary"_s,
                                u"Night.vsf"_s /* a doubled extension names no file */}) {
        EXPECT_FALSE(VisualStyle::applyTheme(name).has_value()) << name.toStdString();
        // activeStyle can stay empty here only while no earlier test in the process has applied a
        // style.
        EXPECT_FALSE(VisualStyle::activeStyle().has_value()) << name.toStdString();
    }
    EXPECT_EQ(QApplication::palette(), before);
    EXPECT_EQ(VisualStyle::themePath(u"Night.vsf"_s), folder.path() + u"/themes/Night.vsf.vsf"_s);
}

TEST_F(VisualStyleTest, ReadsTheStyleInformation)
{
    writeTheme(u"Night.vsf"_s, GoodStyle);
    const auto info = VisualStyle::readStyleFile(VisualStyle::themePath(u"Night"_s));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->name, u"Night Owl"_s);
    EXPECT_EQ(info->hot, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(info->focused, QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(info->pressed, QColor(0x70, 0x80, 0x90));
    EXPECT_EQ(info->windowText, QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(info->window, QColor(0x20, 0x21, 0x24));
    EXPECT_EQ(info->btnFace, QColor(0x30, 0x31, 0x34));
    EXPECT_EQ(info->styleSheet, u"QToolTip { color: #EEEEEE; }"_s);
    // readStyleFile does not register the style; only applyTheme does, and in declaration order no
    // earlier test has applied Night Owl.
    EXPECT_FALSE(VisualStyle::activate(u"Night Owl"_s)); // read, not loaded
}

TEST_F(VisualStyleTest, ShippedStyleIsValidAndDark)
{
    // Reads the style shipped in the real program folder instead of the temporary one.
    AppFolders::setProgramFolderOverride({});
    const auto info = VisualStyle::readStyleFile(VisualStyle::themePath(u"Carbon"_s));
    ASSERT_TRUE(info.has_value()) << VisualStyle::themePath(u"Carbon"_s).toStdString();
    // QColor lightness runs from 0 to 255: a window below 96 with text above 160 is what counts as
    // dark here.
    EXPECT_LT(info->window.lightness(), 96);
    EXPECT_GT(info->windowText.lightness(), 160);
}

TEST_F(VisualStyleTest, AppliedStyleIsActivatedByItsOwnName)
{
    // The file name differs from the style's internal name.
    writeTheme(u"night-file.vsf"_s, GoodStyle);
    const auto applied = VisualStyle::applyTheme(u"night-file"_s);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->name, u"Night Owl"_s);
    ASSERT_TRUE(VisualStyle::activeStyle().has_value());
    EXPECT_EQ(VisualStyle::activeStyle()->name, u"Night Owl"_s);
    // The palette maps the style's Window colour to Base and BtnFace to Window, so the expected
    // colours cross over.
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(0x20, 0x21, 0x24));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x30, 0x31, 0x34));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(qApp->styleSheet(), u"QToolTip { color: #EEEEEE; }"_s);
    // A window made afterwards is drawn with the style.
    QWidget later;
    EXPECT_EQ(later.palette().color(QPalette::Window), QColor(0x30, 0x31, 0x34));
    // Puts back an empty application sheet and the current style's standard palette, so windows
    // made later in the process are drawn plainly.
    qApp->setStyleSheet({});
    QApplication::setPalette(QApplication::style()->standardPalette());
}

TEST_F(VisualStyleTest, LogWithTheStylesBackgroundIsDark)
{
    QTextEdit log;
    // The mark is a dynamic property, so a fresh widget has none and reads as false; a null widget
    // also reads as false.
    EXPECT_FALSE(VisualStyle::isLogDark(&log));
    VisualStyle::setLogBackground(&log, QColor(0x20, 0x21, 0x24));
    EXPECT_TRUE(VisualStyle::isLogDark(&log));
    EXPECT_EQ(log.palette().color(QPalette::Base), QColor(0x20, 0x21, 0x24));
    EXPECT_FALSE(VisualStyle::isLogDark(nullptr));
}
