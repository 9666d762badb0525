// The disc information dialog and the write-speed list, against discs the
// virtual recorders hold (burned through the engine where a file system
// matters).
#include "drivesfixture.h"
#include "treelines.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "common/drives/runform.h"
#include "common/drives/tfrm_platelore.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/jobdisplay/driveselection.h"
#include "platform/uiseamscript.h"

using namespace drivestest;

namespace {

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

class Platelore : public DrivesFixture
{
public:
    void SetUp() override
    {
        DrivesFixture::SetUp();
        addDrive('E');
    }

    // The disc information command: read the disc, then show the dialog.
    void showInfo(QStringList *tree, QStringList *rows, QVector<int> *images = nullptr)
    {
        Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
        Seam::Script::answerDialog(QStringLiteral("frm_Platelore"), [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Disc Information"));
            auto *tv = d.findChild<QTreeWidget *>(QStringLiteral("tv_Disc"));
            *tree = TreeLines(tv);
            *rows = ListRows(d.findChild<QTreeWidget *>(QStringLiteral("lw_Info")));
            if (images) {
                auto *f = static_cast<Tfrm_Platelore *>(&d);
                for (QTreeWidgetItemIterator it(tv); *it; ++it) {
                    const QImage shown = (*it)->icon(0).pixmap(16).toImage();
                    int index = -1;
                    for (int i = 0; i < f->png_16.size(); ++i)
                        if (f->png_16[i].pixmap(16).toImage() == shown)
                            index = i;
                    images->push_back(index);
                }
            }
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        });
        window().btn_InfoClick();
        EXPECT_EQ(frm_Platelore, nullptr);
    }
};

TEST_F(Platelore, NoDiscShowsOneRowAndNoTree)
{
    QStringList tree, rows;
    showInfo(&tree, &rows);
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(rows, QStringList{QStringLiteral("No disc | ")});
}

TEST_F(Platelore, BlankDisc)
{
    insert(MediumState::blank(mtcDVD_R));
    QStringList tree, rows;
    showInfo(&tree, &rows);
    EXPECT_EQ(tree, QStringList{QStringLiteral("DVD-R")});
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Disc type | DVD-R"), QStringLiteral("Disc status | Empty disc"),
                                 QStringLiteral("Disc space | 4,488 MB"), QStringLiteral("Used space | 0 MB"),
                                 QStringLiteral("Free space | 4,488 MB"), QStringLiteral("Sessions | 0")}));
}

TEST_F(Platelore, AppendableDiscWithThreeSessions)
{
    insert(MediumState::blank(mtcCD_R));
    window();
    burnSession(makeFile(QStringLiteral("one.bin"), 3 << 20));
    burnSession(makeFile(QStringLiteral("two.bin"), 1 << 20));
    burnSession(makeFile(QStringLiteral("three.bin"), 5 << 20));
    QStringList tree, rows;
    QVector<int> images;
    showInfo(&tree, &rows, &images);
    ASSERT_EQ(tree.size(), 7);
    EXPECT_EQ(tree[0], QStringLiteral("CD-R"));
    // Each session holds one track with the ISO 9660 file system; the
    // numbers follow from the disc's own session and track records.
    TFoxBurnerSDK &sdk = *window().burner;
    for (int s = 1; s <= 3; ++s) {
        sdk.GetSessionInformation(0, s);
        const qint64 bytes = sdk.SessionInformation().SessionSize * 2048;
        EXPECT_EQ(tree[1 + (s - 1) * 2],
                  QStringLiteral("  Session 0%1 (%2 MB)").arg(s).arg(std::llround(bytes / 1048576.0)));
        EXPECT_TRUE(tree[2 + (s - 1) * 2].startsWith(QStringLiteral("    Track 0%1: ").arg(s)));
        EXPECT_TRUE(tree[2 + (s - 1) * 2].endsWith(QStringLiteral(" MB, ISO9660"))) << tree[2 + (s - 1) * 2].toStdString();
    }
    EXPECT_EQ(images, (QVector<int>{0, 1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(rows[1], QStringLiteral("Disc status | Incomplete disc"));
    EXPECT_EQ(rows[5], QStringLiteral("Sessions | 3"));
    EXPECT_NE(rows[4], QStringLiteral("Free space | 0 MB"));
}

TEST_F(Platelore, ClosedDiscHasNoFreeSpace)
{
    insert(MediumState::blank(mtcDVD_PLUS_R));
    window();
    burnSession(makeFile(QStringLiteral("closed.bin"), 2 << 20), true);
    QStringList tree, rows;
    showInfo(&tree, &rows);
    EXPECT_EQ(rows[1], QStringLiteral("Disc status | Complete disc"));
    EXPECT_EQ(rows[4], QStringLiteral("Free space | 0 MB"));
    EXPECT_EQ(rows[5], QStringLiteral("Sessions | 1"));
    ASSERT_EQ(tree.size(), 3);
    EXPECT_TRUE(tree[2].endsWith(QStringLiteral(", ISO9660")));
}

TEST_F(Platelore, OverwritableDiscWithAndWithoutFileSystem)
{
    // Without a file system: a recorded area nobody can read as one.
    MediumState raw = MediumState::blank(mtcDVD_PLUS_RW);
    raw.addSession(512, false, false);
    insert(raw);
    QStringList tree, rows;
    showInfo(&tree, &rows);
    EXPECT_EQ(rows[0], QStringLiteral("Disc type | DVD+RW"));
    EXPECT_EQ(rows[1], QStringLiteral("Disc status | Empty disc"));
    ASSERT_EQ(tree.size(), 3);
    EXPECT_EQ(tree[2], QStringLiteral("    Track 01: 1 MB"));

    // With one: burned through the engine.
    insert(MediumState::blank(mtcDVD_PLUS_RW));
    burnSession(makeFile(QStringLiteral("fs.bin"), 1 << 20));
    showInfo(&tree, &rows);
    EXPECT_EQ(rows[1], QStringLiteral("Disc status | Incomplete disc"));
    EXPECT_TRUE(tree.last().endsWith(QStringLiteral(", ISO9660"))) << tree.last().toStdString();
}

TEST_F(Platelore, DvdRwShowsItsOwnName)
{
    insert(MediumState::blank(mtcDVD_RW_SR));
    QStringList tree, rows;
    showInfo(&tree, &rows);
    EXPECT_EQ(tree, QStringList{QStringLiteral("DVD-RW")});
    EXPECT_EQ(rows[0], QStringLiteral("Disc type | DVD-RW"));
}

TEST_F(Platelore, AudioCd)
{
    MediumState audio = MediumState::blank(mtcCD_R);
    audio.sessions.push_back({1, 0, 3 * 9000, 1, 3, false});
    for (int t = 1; t <= 3; ++t)
        audio.tracks.push_back({t, 1, int64_t(t - 1) * 9000, 9000, TrackFormat::Audio});
    audio.closed = true;
    insert(audio);
    QStringList tree, rows;
    QVector<int> images;
    showInfo(&tree, &rows, &images);
    EXPECT_EQ(tree, (QStringList{QStringLiteral("Audio CD"), QStringLiteral("  Session 01 (53 MB)"),
                                 QStringLiteral("    Track 01: 18 MB"), QStringLiteral("    Track 02: 18 MB"),
                                 QStringLiteral("    Track 03: 18 MB")}));
    EXPECT_EQ(images, (QVector<int>{4, 1, 3, 3, 3}));
    EXPECT_EQ(rows[1], QStringLiteral("Disc status | Complete disc"));
    EXPECT_EQ(rows[3], QStringLiteral("Used space | 53 MB"));
}

// --- Write-speed list ---------------------------------------------------------

class SpeedList : public DrivesFixture
{
public:
    QStringList speeds()
    {
        QStringList out;
        for (int i = 0; i < window().cb_WriteSpeed->count(); ++i)
            out << window().cb_WriteSpeed->itemText(i);
        return out;
    }
    void driveChange()
    {
        Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
        window().cb_DriveChange();
    }
    // Choose row `row` as the user does and return what the engine was told.
    int choose(int row)
    {
        window().cb_WriteSpeed->setCurrentIndex(row);
        window().cb_WriteSpeedChange();
        return window().burner->BurnSpeed();
    }
};

TEST_F(SpeedList, FixedListsWithoutDisc)
{
    DriveInfo info = VirtualDriveStore::defaultDriveInfo('E');
    // Speeds of a drive that settles on any request exactly.
    info.writeSpeeds = {{MediumClass::CD, {600, 1200, 2400, 7800}}};
    ASSERT_TRUE(store().createDrive(info).ok());
    window().cb_Disc->addItems({QStringLiteral("CD 700MB"), QStringLiteral("DVD 4.7GB"), QStringLiteral("DVD DL 8.5GB"),
                                QStringLiteral("Blu-ray 25GB"), QStringLiteral("Blu-ray DL 50GB")});
    struct Case
    {
        int row;
        int unit;
        QStringList entries;
    };
    const std::vector<Case> cases = {
        {0, 150, L({"52x", "32x", "24x", "16x", "8x", "4x"})},
        {2, 1385, L({"16x", "12x", "8x", "6x", "4x", "2x"})},
        {4, 4495, L({"6x", "4x", "2x", "1x"})},
        {-1, 4495, L({"6x", "4x", "2x", "1x"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        window().cb_Disc->setCurrentIndex(c.row);
        driveChange();
        EXPECT_TRUE(window().Drives.sdk_NoDisc);
        EXPECT_EQ(speeds(), c.entries);
        EXPECT_EQ(window().Job.int_WriteSpeedUnit, c.unit);
        EXPECT_EQ(window().cb_WriteSpeed->currentIndex(), 0);
    }
    // Choosing "16x" of the CD list asks for 2400 KB/s; the first entry for the maximum.
    window().cb_Disc->setCurrentIndex(0);
    driveChange();
    insert(MediumState::blank(mtcCD_R)); // the engine settles requests on the medium's speeds
    EXPECT_EQ(choose(3), 2400);
    EXPECT_EQ(choose(0), 7800);
}

TEST_F(SpeedList, FromTheDriveForTheDiscInIt)
{
    // The drive's CD speeds: 48x is reported as 7056 KB/s.
    DriveInfo info = VirtualDriveStore::defaultDriveInfo('E');
    info.writeSpeeds = {{MediumClass::CD, {1200, 2400, 3600, 4800, 7056}}};
    ASSERT_TRUE(store().createDrive(info).ok());
    insert(MediumState::blank(mtcCD_R));
    driveChange();
    EXPECT_FALSE(window().Drives.sdk_NoDisc);
    EXPECT_EQ(window().Job.int_WriteSpeedUnit, 147); // 7056 / 48 rounded up
    EXPECT_EQ(speeds(), (L({"48x", "32x", "24x", "16x", "8x"})));
    // The engine was asked down to one unit: the last speed tried is the slowest.
    EXPECT_EQ(window().burner->BurnSpeed(), 1200);
    // "24x" asks for 24 x 147 = 3528 KB/s; the drive settles on 2400.
    EXPECT_EQ(choose(2), 2400);
}

TEST_F(SpeedList, Preselection)
{
    DriveInfo info = VirtualDriveStore::defaultDriveInfo('E');
    info.writeSpeeds = {{MediumClass::DVD, {2770, 5540, 11080}}, {MediumClass::CD, {7800}}};
    ASSERT_TRUE(store().createDrive(info).ok());
    insert(MediumState::blank(mtcDVD_R));
    struct Case
    {
        const char *name;
        bool low, optimal;
        int row;
    };
    for (const Case &c : std::vector<Case>{{"fastest", false, false, 0}, {"optimal", false, true, 1}, {"lowest", true, false, 2},
                                           {"lowest wins", true, true, 2}}) {
        SCOPED_TRACE(c.name);
        window().Settings.bool_LowSpeed = c.low;
        window().Settings.bool_OptimalSpeed = c.optimal;
        driveChange();
        EXPECT_EQ(speeds(), (L({"8x", "4x", "2x"})));
        EXPECT_EQ(window().cb_WriteSpeed->currentIndex(), c.row);
    }
    // The lowest-speed setting tells the engine 1 KB/s whatever is chosen.
    window().Settings.bool_LowSpeed = true;
    EXPECT_EQ(choose(0), 2770);

    // A one-entry list with the optimal setting selects that entry.
    insert(MediumState::blank(mtcCD_R));
    window().Settings.bool_LowSpeed = false;
    window().Settings.bool_OptimalSpeed = true;
    driveChange();
    EXPECT_EQ(speeds(), L({"52x"}));
    EXPECT_EQ(window().cb_WriteSpeed->currentIndex(), 0);
    EXPECT_EQ(choose(0), 7800);
}

TEST_F(SpeedList, BadEntryIsReportedNotCrashed)
{
    addDrive('E');
    window().cb_WriteSpeed->clear();
    window().cb_WriteSpeed->addItems({QStringLiteral("8x"), QStringLiteral("2.4x")});
    window().cb_WriteSpeed->setCurrentIndex(1);
    Seam::Script::expectMessage(QStringLiteral("'2.4' is not a valid integer value"), QMessageBox::Ok);
    Q_EMIT window().cb_WriteSpeed->activated(1);
}
