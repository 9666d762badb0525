// What the data disc window reads from and writes to corvanth.ini.
#include <QComboBox>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

#include <QGuiApplication>
#include <QScreen>

#include "common/mainwindow/timagelist.h"
#include "common/mainwindow/windowfit.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/style/visualstyle.h"
#include "engine/component/tfoxburnersdk.h"
#include "datacompiler/ledgerine/tests/ledgerinefixture.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;

namespace {

// The window's first size: the designed 880x680 where the test screen has
// room for it with its frame (the offscreen screen is 800 pixels wide).
QSize FirstSize()
{
    // The width is the smaller of 880 and the available width less the frame's left and right
    // margins; the height likewise with 680 and the top and bottom margins.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins frame = WindowFit::FrameAllowance;
    return QSize(std::min(880, available.width() - frame.left() - frame.right()),
                 std::min(680, available.height() - frame.top() - frame.bottom()));
}

QByteArray DefaultWindowKeys()
{
    // The block a first close writes: Height before Width, then the four designed column widths
    // 360, 140, 200 and 140.
    return "[DataCD]\nMaximized=0\nHeight=" + QByteArray::number(FirstSize().height()) + "\nWidth="
        + QByteArray::number(FirstSize().width()) + "\nColumn1=360\nColumn2=140\nColumn3=200\nColumn4=140\n";
}

// A dark style file of our own, so the test does not depend on the shipped ones.
const QByteArray NightStyle = "[Style]\nName=Night Test\n[Colors]\nButtonHot=#3B4252\nButtonFocused=#5E81AC\n"
                              "ButtonPressed=#2E3440\nWindowText=#E5E9F0\nWindow=#202020\nBtnFace=#303030\n";

} // namespace

TEST_F(LedgerineWindowTest, FirstStartAndCloseWriteTheWindowKeysByteForByte)
{
    Tfrm_Main &w = start();
    EXPECT_EQ(w.size(), FirstSize()) << "the designed size on a first start, fitted to the screen";
    w.close();
    ASSERT_TRUE(closedAndFreed());
    // A blank line separates the two sections; the colour is written in hex with a leading $, and
    // Device and FS are written as 0.
    EXPECT_EQ(settingsBytes(), DefaultWindowKeys() + "\n[Corvanth]\nDevice=0\nFS=0\nDiscColor=$00ABA601\n");
}

TEST_F(LedgerineWindowTest, CloseWritesChangedSizeColumnsFileSystemAndColour)
{
    Tfrm_Main &w = start();
    w.resize(700, 500);
    // Columns are numbered from 0 here but from 1 in the file, so column 0 becomes Column1=300 and
    // column 3 becomes Column4=99.
    w.lw_Files->setColumnWidth(0, 300);
    w.lw_Files->setColumnWidth(3, 99);
    w.cb_FS->setCurrentIndex(2);
    // A value other than the default, so the close must write it back as $00123456.
    w.od_Color.Color = 0x00123456;
    w.close();
    ASSERT_TRUE(closedAndFreed());
    EXPECT_EQ(settingsBytes(), "[DataCD]\nMaximized=0\nHeight=500\nWidth=700\nColumn1=300\nColumn2=140\n"
                               "Column3=200\nColumn4=99\n\n[Corvanth]\nDevice=0\nFS=2\nDiscColor=$00123456\n");
}

// A maximized close writes Maximized only; the size of an earlier normal
// close stays in the file, and keys of other programs keep their places.
TEST_F(LedgerineWindowTest, MaximizedCloseKeepsTheEarlierSize)
{
    // Cache is not a key this window writes; the expected bytes keep it and the section order,
    // rewrite Device and add FS and DiscColor after it.
    writeSettings("[Corvanth]\nCache=256\nDevice=3\n\n[DataCD]\nMaximized=0\nHeight=500\nWidth=700\n");
    // create() without start() leaves the window unshown, so its state can be set before it
    // appears.
    Tfrm_Main &w = create();
    EXPECT_EQ(w.size(), QSize(700, 500));
    // Maximized before the show, so the close sees a maximized window and keeps the stored
    // 700x500.
    w.setWindowState(Qt::WindowMaximized);
    start();
    w.close();
    ASSERT_TRUE(closedAndFreed());
    EXPECT_EQ(settingsBytes(), "[Corvanth]\nCache=256\nDevice=0\nFS=0\nDiscColor=$00ABA601\n\n"
                               "[DataCD]\nMaximized=1\nHeight=500\nWidth=700\nColumn1=360\nColumn2=140\n"
                               "Column3=200\nColumn4=140\n");
}

TEST_F(LedgerineWindowTest, CreateReadsTheWindowKeys)
{
    struct Case
    {
        const char *name;
        QByteArray ini;
        std::function<void(Tfrm_Main &)> check;
    };
    // Each case writes its own file, creates a fresh window, runs its check and frees the window
    // before the next case.
    const Case cases[] = {
        {"columns and size", "[DataCD]\nColumn1=111\nColumn3=222\nHeight=444\nWidth=555\n",
         [](Tfrm_Main &w) {
             EXPECT_EQ(w.lw_Files->columnWidth(0), 111);
             EXPECT_EQ(w.lw_Files->columnWidth(1), 140) << "a missing key keeps the designed width";
             EXPECT_EQ(w.lw_Files->columnWidth(2), 222);
             EXPECT_EQ(w.size(), QSize(555, 444));
             EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
         }},
        {"maximized", "[DataCD]\nMaximized=1\n",
         [](Tfrm_Main &w) { EXPECT_TRUE(w.windowState() & Qt::WindowMaximized); }},
        {"device and lowest speed", "[Corvanth]\nDevice=5\nLowSpeed=1\n",
         [](Tfrm_Main &w) {
             EXPECT_EQ(w.int_Device, 5);
             EXPECT_TRUE(w.Settings.bool_LowSpeed);
         }},
        {"file system", "[Corvanth]\nFS=1\n", [](Tfrm_Main &w) { EXPECT_EQ(w.cb_FS->currentIndex(), 1); }},
        {"file system out of range", "[Corvanth]\nFS=7\n",
         [](Tfrm_Main &w) { EXPECT_EQ(w.cb_FS->currentIndex(), 0); }},
        {"colour in hex", "[Corvanth]\nDiscColor=$00112233\n",
         [](Tfrm_Main &w) { EXPECT_EQ(w.od_Color.Color, 0x00112233u); }},
        {"standard icons", "", [](Tfrm_Main &w) { EXPECT_EQ(w.img_Toolbar, w.png_24); }},
        {"xp icons", "[Corvanth]\nIcons=1\n", [](Tfrm_Main &w) { EXPECT_EQ(w.img_Toolbar, w.xp_24); }},
        {"img icons", "[Corvanth]\nIcons=2\n",
         [](Tfrm_Main &w) {
             EXPECT_EQ(w.img_Toolbar, w.img_24);
             EXPECT_EQ(w.btn_Erase->iconSize(), QSize(24, 24));
         }},
        {"unknown icon set", "[Corvanth]\nIcons=9\n", [](Tfrm_Main &w) { EXPECT_EQ(w.img_Toolbar, w.png_24); }},
        {"missing theme", "[Corvanth]\nTheme=NoSuchStyle\n",
         [](Tfrm_Main &w) { EXPECT_FALSE(VisualStyle::isLogDark(w.mem_MainLog)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.ini);
        Tfrm_Main &w = create();
        c.check(w);
        // Freed through the fixture's pointer, so the next create() starts from a clean window.
        delete window.data();
    }
}

TEST_F(LedgerineWindowTest, ToolbarImagesFollowTheIconSetAndTheScreen)
{
    Tfrm_Main &w = create();
    struct Case
    {
        int dpi, icons;
        TImageList *expected;
    };
    // The step lies between 150 and 151 dpi: 150 keeps the 24-pixel lists, 151 takes the larger
    // one, which is 32 pixels for the xp set and 48 for the others; an unknown set at 192 dpi
    // gives png_48.
    const Case cases[] = {
        {96, 0, w.png_24}, {150, 0, w.png_24}, {151, 0, w.png_48}, {150, 1, w.xp_24}, {151, 1, w.xp_32},
        {150, 2, w.img_24}, {192, 2, w.img_48}, {192, 9, w.png_48},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(w.ToolbarImagesFor(c.dpi, c.icons), c.expected) << c.dpi << " dpi, Icons=" << c.icons;
    }
    // The lists' own sizes, so the choice above also means the right pixel size.
    EXPECT_EQ(w.img_48->Size(), 48);
    EXPECT_EQ(w.xp_32->Size(), 32);
}

// A colour that is not a number must not stop the window's creation: the
// gauge colour falls back to its default and the theme and icons after it
// are still applied, without any error box.
TEST_F(LedgerineWindowTest, BadColourStillAppliesThemeAndIcons)
{
    // Written into the program folder's themes, where Theme=Night is looked up.
    programFile(u"themes/Night.vsf"_s, NightStyle);
    writeSettings("[Corvanth]\nDiscColor=blue\nTheme=Night\nIcons=2\nFS=1\n");
    Tfrm_Main &w = start();
    // The same default a first close writes, $00ABA601.
    EXPECT_EQ(w.od_Color.Color, 0x00ABA601u);
    EXPECT_EQ(w.cb_FS->currentIndex(), 1);
    EXPECT_TRUE(VisualStyle::isLogDark(w.mem_MainLog)) << "the theme was applied";
    // The gauge takes its remaining and inner colours from the style's Window and BtnFace entries,
    // the button text from WindowText.
    EXPECT_EQ(w.prg_Data->ColorRemain(), QColor(u"#202020"_s));
    EXPECT_EQ(w.prg_Data->ColorInner(), QColor(u"#303030"_s));
    EXPECT_EQ(w.btn_Burn->palette().color(QPalette::ButtonText), QColor(u"#E5E9F0"_s));
    EXPECT_EQ(w.img_Toolbar, w.img_24) << "the icons were applied";
    // The bad colour raised no message box at all.
    EXPECT_TRUE(Seam::Script::messages().empty());
}

TEST_F(LedgerineWindowTest, ShowReadsTheBurnSettings)
{
    {
        SCOPED_TRACE("first start");
        Tfrm_Main &w = start();
        EXPECT_EQ(w.Settings.Buffer, 128);
        EXPECT_EQ(w.Settings.int_Copies, 1);
        EXPECT_EQ(w.Settings.str_DiscTitle, u"%time%_%dd%%mm%%yyyy%"_s);
        EXPECT_EQ(w.Settings.BootImage, AppFolders::programFolder() + u"Dos622.img"_s);
        EXPECT_EQ(w.Settings.App, u"Corvanth"_s);
        EXPECT_EQ(w.Settings.Segment, u"1984"_s);
        EXPECT_EQ(w.Settings.Bootmessage, u"Corvanth Boot Loader"_s);
        EXPECT_EQ(w.Settings.Emulation, 2);
        EXPECT_EQ(w.Settings.UDFVersion, 3);
        EXPECT_TRUE(w.Settings.bool_Sleep);
        EXPECT_TRUE(w.Settings.Ext);
        EXPECT_FALSE(w.Settings.Verify);
        // The custom date is set at show time, so it lies within 5 seconds of now.
        EXPECT_LE(qAbs(w.Settings.date_CustomCreated.secsTo(QDateTime::currentDateTime())), 5);
        EXPECT_TRUE(QDir(AppFolders::tempFolder()).exists());
        // The engine spools into the settings folder, not the system's.
        EXPECT_EQ(w.sdk_Burner->TempPath(), AppFolders::settingsFolder());
        delete window.data();
    }
    {
        SCOPED_TRACE("stored values");
        // Cache=$100 and Emulation=0x4 are two hex forms, read as 256 and 4; the quotes around
        // BootImage are removed.
        writeSettings("[Corvanth]\nCache=$100\nSleep=0\nConfirm=0\nEmulation=0x4\nBootImage=\"/boot/x.img\"\n"
                      "LedgerineLabel=Backup %disc%\nUDFVersion=junk\nVerify=1\nExt=0\nDates=2\nSystemID=LINUX\n");
        Tfrm_Main &w = start();
        EXPECT_EQ(w.Settings.Buffer, 256);
        EXPECT_FALSE(w.Settings.bool_Sleep);
        EXPECT_FALSE(w.Settings.bool_Confirm);
        EXPECT_EQ(w.Settings.Emulation, 4);
        EXPECT_EQ(w.Settings.BootImage, u"/boot/x.img"_s);
        EXPECT_EQ(w.Settings.str_DiscTitle, u"Backup %disc%"_s);
        EXPECT_EQ(w.Settings.UDFVersion, 3) << "a value that is not a number gives the default";
        EXPECT_TRUE(w.Settings.Verify);
        EXPECT_FALSE(w.Settings.Ext);
        EXPECT_EQ(w.Settings.int_Date, 2);
        EXPECT_EQ(w.Settings.SystemID, u"LINUX"_s);
        delete window.data();
    }
    // A hand-edited buffer beyond what the options offer would be allocated
    // whole at the next burn, or overflow.
    for (const auto &[stored, expected] : {std::pair{"2047", 1024}, {"4096", 1024}, {"-5", 0}}) {
        SCOPED_TRACE(stored);
        writeSettings("[Corvanth]\nCache=" + QByteArray(stored) + "\n");
        // start() returns the window itself, so the buffer is read without a local.
        EXPECT_EQ(start().Settings.Buffer, expected);
        delete window.data();
    }
}
