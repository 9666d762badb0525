// The disc information window's drive side: start-up, the drive report and
// its summary, the write-speed list, Refresh, Copy and a drive change.
#include "platelorefixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include "common/jobdisplay/speedsteps.h"
#include "platform/uiseamscript.h"

using namespace corvanth::engine;

namespace {

// The drive part of the summary for the default virtual recorder.
const char *const DefaultDrivePart =
    "\n"
    "Vendor: Corvanth\n"
    "Product: Virtual Recorder\n"
    "Firmware version: 1.00\n"
    "Serial number: VR-E\n"
    "Connection type: Virtual\n"
    "Interface: File\n"
    "Buffer size: 2048 KB\n"
    "Region code: 2\n"
    "Region code changes left: 5\n"
    "Test write: Supported\n"
    "Buffer protection: Supported\n"
    "CD-R: Read | Write\n"
    "CD-RW: Read | Write\n"
    "DVD-R: Read | Write\n"
    "DVD-RW: Read | Write\n"
    "DVD+R: Read | Write\n"
    "DVD+RW: Read | Write\n"
    "DVD-R DL: Read | Write\n"
    "DVD-RW DL: Read | Write\n"
    "DVD+R DL: Read | Write\n"
    "DVD+RW DL: Read | Write\n"
    "BD-R: Read | Write\n"
    "BD-RE: Read | Write\n"
    "BD-R XL: Read | Write\n"
    "BD-RE XL: Read | Write\n"
    "DVD-RAM: Read | Write\n"
    "DVD-ROM: Read | -\n"
    "BD-ROM: Read | -";

} // namespace

// With no disc inserted, the speed list falls back to a fixed list starting at 52x, and the disc
// tree and the info list stay empty.
TEST_F(PlateloreTest, NoDiscShowsTheFixedSpeedsAndOnlyTheDrive)
{
    addDrive();
    Tfrm_Main &w = start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Disc Info - Corvanth"));
    ASSERT_EQ(w.cb_Drive->count(), 1);
    // A drive's entry is its letter followed by its vendor and product.
    EXPECT_EQ(w.cb_Drive->itemText(0), QStringLiteral("E: Corvanth Virtual Recorder"));
    EXPECT_TRUE(w.Drives.sdk_NoDisc);
    EXPECT_EQ(speeds(w), QStringList({QStringLiteral("52x"), QStringLiteral("32x"), QStringLiteral("24x"),
                                      QStringLiteral("16x"), QStringLiteral("8x"), QStringLiteral("4x")}));
    EXPECT_EQ(w.cb_WriteSpeed->currentIndex(), 0);
    EXPECT_EQ(w.tv_Disc->topLevelItemCount(), 0);
    EXPECT_EQ(w.lw_Info->topLevelItemCount(), 0);
    // Without a disc the summary starts at the line that separates the parts.
    EXPECT_EQ(summary(w), QString::fromUtf8(DefaultDrivePart));
    // The lists have 13 and 20 rows, against 11 and 17 lines in the summary. The lists keep blank
    // separator rows, seen as " | " in the next test, which the summary leaves out.
    EXPECT_EQ(ListRows(w.lw_DriveInfo).size(), 13);
    EXPECT_EQ(ListRows(w.lw_ReadWrite).size(), 20);
}

TEST_F(PlateloreTest, DriveReportShowsWhatTheDriveConfSays)
{
    // Every row is set up through the recorder's tool, as a person would.
    QDir().mkpath(drives.path());
    // Drive G is created through vrecorder with an empty serial, and no addDrive call is made, so
    // G is the only drive. Test write shows Not supported, with no capability listed for it, while
    // UnderrunProtection is listed and Buffer protection shows Supported.
    vrecorder({QStringLiteral("create"), QStringLiteral("G"), QStringLiteral("--vendor"), QStringLiteral("ACME"),
               QStringLiteral("--product"), QStringLiteral("Reader 9"), QStringLiteral("--revision"),
               QStringLiteral("2.07b"), QStringLiteral("--serial"), QString(), QStringLiteral("--connection"),
               QStringLiteral("USB"), QStringLiteral("--interface"), QStringLiteral("ATAPI"), QStringLiteral("--buffer-kb"),
               QStringLiteral("512"), QStringLiteral("--region"), QStringLiteral("1"), QStringLiteral("--region-changes"),
               QStringLiteral("0"), QStringLiteral("--capabilities"),
               QStringLiteral("UnderrunProtection,ReadCDR,ReadCDRW,ReadDVD,ReadDVDR,WriteDVDR,ReadBlurayROM,"
                              "ReadDVDRAM,WriteDVDRAM,ReadBlurayRXL")});
    Tfrm_Main &w = start();

    EXPECT_EQ(ListRows(w.lw_DriveInfo),
              QStringList({QStringLiteral("Vendor | ACME"), QStringLiteral("Product | Reader 9"),
                           QStringLiteral("Firmware version | 2.07b"), QStringLiteral("Serial number | "),
                           QStringLiteral("Connection type | USB"), QStringLiteral("Interface | ATAPI"),
                           QStringLiteral("Buffer size | 512 KB"), QStringLiteral(" | "), QStringLiteral("Region code | 1"),
                           QStringLiteral("Region code changes left | 0"), QStringLiteral(" | "),
                           QStringLiteral("Test write | Not supported"), QStringLiteral("Buffer protection | Supported")}));
    // Separator rows show as " |  | ", with three empty columns; index 2 is one of them.
    const QStringList table = ListRows(w.lw_ReadWrite);
    ASSERT_EQ(table.size(), 20);
    EXPECT_EQ(table[0], QStringLiteral("CD-R | Read | -"));
    EXPECT_EQ(table[2], QStringLiteral(" |  | "));
    EXPECT_EQ(table[3], QStringLiteral("DVD-R | Read | Write"));
    // No BD-R capability was given, so both of its columns read "-". ReadBlurayRXL gives BD-R XL a
    // Read entry only.
    EXPECT_EQ(table[12], QStringLiteral("BD-R | - | -"));
    EXPECT_EQ(table[14], QStringLiteral("BD-R XL | Read | -"));
    EXPECT_EQ(table[18], QStringLiteral("DVD-ROM | Read | -"));
    EXPECT_EQ(table[19], QStringLiteral("BD-ROM | Read | -"));
    // The summary opens with an empty line because there is no disc.
    const QStringList lines = summary(w).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.mid(0, 5), QStringList({QString(), QStringLiteral("Vendor: ACME"), QStringLiteral("Product: Reader 9"),
                                             QStringLiteral("Firmware version: 2.07b"), QStringLiteral("Serial number: ")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Test write: Not supported")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DVD-RAM: Read | Write")));
    // One empty line, 11 drive lines and 17 medium lines; the separator rows are dropped.
    EXPECT_EQ(lines.size(), 1 + 11 + 17);
}

TEST_F(PlateloreTest, SpeedsFollowTheDiscAndTheDriveAndRefreshDoesNotDuplicate)
{
    // Two drives hold different media, a CD-R in E and a DVD+R in F, and the window opens on E.
    addDrive('E');
    addDrive('F');
    insert(MediumState::blank(MediumCode::CD_R), {}, 'E');
    insert(MediumState::blank(MediumCode::DVD_PLUS_R), {}, 'F');
    Tfrm_Main &w = start();
    ASSERT_EQ(w.cb_Drive->count(), 2);
    // 7,056 KB/s is "48x": one step is 147 KB/s, and the engine settles on
    // the drive's own speeds on the way down.
    EXPECT_EQ(speeds(w), QStringList({QStringLiteral("48x"), QStringLiteral("40x"), QStringLiteral("32x"),
                                      QStringLiteral("24x"), QStringLiteral("16x"), QStringLiteral("8x"),
                                      QStringLiteral("4x")}));
    const QString first = summary(w);
    // The disc part ends with the write speed, followed by the empty line and then the drive part.
    EXPECT_TRUE(first.contains(QStringLiteral("\nCurrent write speed: 48x\n\nVendor: Corvanth\n")))
        << first.toStdString();

    // Refresh and F5 each rebuild the summary. Each result must equal the first exactly, so
    // neither adds a second copy.
    w.btn_Refresh->click();
    EXPECT_EQ(summary(w), first);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(summary(w), first);

    // A drive change reads the new drive's disc once.
    struct ShowCounter : QObject
    {
        int reads = 0;
        // Counts Show events of the object named frm_ReadDisc. Returning false lets every event
        // continue to its target.
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show && o->objectName() == QStringLiteral("frm_ReadDisc"))
                ++reads;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand as a user's pick would be.
    w.cb_Drive->setCurrentIndex(1);
    Q_EMIT w.cb_Drive->activated(1);
    qApp->removeEventFilter(&counter);
    // Exactly one read for the change.
    EXPECT_EQ(counter.reads, 1);
    // BurnDevice is expected to be 2 after the second entry is chosen.
    EXPECT_EQ(w.sdk_Burner->BurnDevice(), 2);
    EXPECT_EQ(speeds(w).first(), QStringLiteral("16x"));
    EXPECT_TRUE(summary(w).startsWith(QStringLiteral("DVD+R\n")));
    EXPECT_TRUE(summary(w).contains(QStringLiteral("\nCurrent write speed: 16x\n\nVendor: Corvanth\n")));
    // The drive part now shows drive F's serial.
    EXPECT_TRUE(summary(w).contains(QStringLiteral("\nSerial number: VR-F\n")));

    w.btn_Copy->click();
    // Copy puts the whole summary, disc part and drive part, on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), summary(w));
}

TEST_F(PlateloreTest, DenseScreensTakeTheLargeImages)
{
    addDrive();
    Tfrm_Main &w = start();
    // 150 keeps the 16-pixel list and 151 switches to the 32-pixel one, so the switch happens just
    // above 150.
    w.ChooseImages(150);
    EXPECT_EQ(w.ImageList, &w.png_16);
    w.ChooseImages(151);
    EXPECT_EQ(w.ImageList, &w.png_32);
    // The tree's icon size follows the chosen list, and the large list holds 9 images.
    EXPECT_EQ(w.tv_Disc->iconSize(), QSize(32, 32));
    EXPECT_EQ(w.png_32.size(), 9);
}

TEST_F(PlateloreTest, NoDriveReportsAndEndsTheProgram)
{
    QString caption;
    // No drive was added, so start-up shows frm_InitFix. The scripted answer records the dialog's
    // caption and presses btn_Close.
    Seam::Script::answerDialog(QStringLiteral("frm_InitFix"), [&](QDialog &d) {
        caption = d.windowTitle();
        d.findChild<QPushButton *>(QStringLiteral("btn_Close"))->click();
    });
    start();
    EXPECT_EQ(caption, QStringLiteral("Error 452"));
    // Once the start-up has returned.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // DeferredDelete events are handled only when posted events are sent, so they are
            // pushed on each poll until the window pointer turns null, for up to 10000 ms.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        },
        10000));
}

// The stepping of the speed list, with the engine stood in by a table of
// what it settles on: the worked examples and the texts it cannot step from.
TEST(SpeedStepping, Table)
{
    // Settles on multiples of `unit`, named by whole multiples of `named`.
    auto engine = [](int named) {
        // Names a speed by how many whole `named` units it holds: with named 147, 7056 becomes
        // "48x" and 147 becomes "1x".
        return [named](int speed) { return QString::number(speed / named) + QLatin1Char('x'); };
    };
    // max is the drive's top speed, text is the engine's name for it, unit is the step the
    // stepping should find, entries is the list length and last is the final entry.
    struct Case
    {
        int max;
        const char *text;
        int unit;
        int entries;
        const char *last;
    } cases[] = {
        {7056, "48x", 147, 48, "1x"},
        {22160, "16x", 1385, 16, "1x"},
        {150, "1x", 150, 1, "1x"},
        {3324, "2.4x", 0, 1, "2.4x"},
        {7056, "0x", 0, 1, "0x"},
        {7056, "", 0, 1, ""},
        {7056, "x", 0, 1, "x"},
        {7056, "-4x", 0, 1, "-4x"},
        {7056, "48", 0, 1, "48"},
        {7056, "99999999999x", 0, 1, "99999999999x"},
        {0, "48x", 0, 1, "48x"},
    };
    // A text that is not a plain positive whole number followed by x, or a max of 0, gives unit 0
    // and a one-entry list holding only that text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int calls = 0;
        // The unit-0 cases still need a divisor, so named falls back to 1.
        const int named = c.unit > 0 ? c.unit : 1;
        // The callback counts each time the stepping asks the engine to name a speed.
        const SpeedSteps s = StepSpeeds(c.max, QString::fromUtf8(c.text), [&](int speed) {
            ++calls;
            return engine(named)(speed);
        });
        // Worked example: 22160 with "16x" gives unit 1385 (22160 / 16) and 16 entries down to
        // "1x". Each case's first entry is the given text, and the engine is asked at most 48
        // times.
        EXPECT_EQ(s.Unit, c.unit);
        EXPECT_EQ(s.Entries.size(), c.entries);
        EXPECT_EQ(s.Entries.first(), QString::fromUtf8(c.text));
        EXPECT_EQ(s.Entries.last(), QString::fromUtf8(c.last));
        EXPECT_LE(calls, 48);
    }
}
