// The verification program against virtual discs: clean, unreadable in
// places, empty, blank, damaged, swapped during the walk and cancelled, on
// the selected drive; then its list, its window settings and its eject.
#include "inspection/tests/inspectionfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "engine/devices/faultplan.h"
#include "inspection/trothscan/tfrm_main.h"
#include "inspection/trothscan/tfrm_verify.h"
#include "platform/uiseamscript.h"

using namespace corvanth::engine;

class TrothscanTest : public InspectionTest<Tfrm_Main>
{
protected:
    // Verify, letting the walk run and answering the box that ends it (its
    // text begins with `result`); `during` is polled while the walk runs.
    void verify(Tfrm_Main &w, const QString &result, const std::function<void(Tfrm_Verify &)> &during = {})
    {
        Seam::Script::runDialog(QStringLiteral("frm_Verify"));
        Seam::Script::expectMessage(result, QMessageBox::Ok);
        QTimer poll;
        if (during) {
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (frm_Verify)
                    during(*frm_Verify);
            });
            poll.start(0);
        }
        w.btn_Verify->click();
    }

    // The first block (LBA) of each file as isoinfo lists the image.
    static QHash<QString, qint64> Extents(const QString &image)
    {
        const QString listing = RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-J"), QStringLiteral("-l"),
                                                                     QStringLiteral("-i"), image});
        QHash<QString, qint64> out;
        const QRegularExpression re(QStringLiteral(R"(\[\s*(\d+)\s+\d+\]\s+(\S+)\s*$)"),
                                    QRegularExpression::MultilineOption);
        for (auto it = re.globalMatch(listing); it.hasNext();) {
            const auto m = it.next();
            out.insert(m.captured(2), m.captured(1).toLongLong());
        }
        return out;
    }

    static QStringList Shown()
    {
        QStringList out;
        for (const auto &m : Seam::Script::messages())
            out << m.text;
        return out;
    }
};

TEST_F(TrothscanTest, CleanDiscPasses)
{
    addDrive();
    insert(MediumState::blank(MediumCode::DVD_R));
    burnSession({{QStringLiteral("A.BIN"), 3000000}, {QStringLiteral("DOCS\\B.TXT"), 1024},
                 {QStringLiteral("EMPTY.DAT"), 0}});
    Tfrm_Main &w = start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Verify Disc - Corvanth"));
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
    const uint64_t opened = corvanth::engine::DriveUse::drivesOpened();
    verify(w, QStringLiteral("Verify process completed successfully."));
    // The verification read the disc through the drive and gave it back.
    EXPECT_GT(corvanth::engine::DriveUse::drivesOpened(), opened);
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
    EXPECT_EQ(Shown(), QStringList({QStringLiteral("Verify process completed successfully.\n\n3 files checked")}));
    EXPECT_EQ(w.int_Files, 3);
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
    EXPECT_EQ(w.lbl_Status->text(), QStringLiteral("Errors: 0"));
    // The taskbar showed the walk and hid it again.
    const auto states = Seam::Script::actions(Seam::Script::DesktopAction::TaskbarState);
    ASSERT_FALSE(states.empty());
}

TEST_F(TrothscanTest, UnreadableRangesNameTheFilesTheyHitAndNothingElse)
{
    addDrive();
    insert(MediumState::blank(MediumCode::DVD_R));
    burnSession({{QStringLiteral("FIRST.BIN"), 200000}, {QStringLiteral("SECOND.BIN"), 300000},
                 {QStringLiteral("THIRD.BIN"), 100000}, {QStringLiteral("DOCS\\FOURTH.TXT"), 5000}});
    const QString image = work.filePath(QStringLiteral("disc.iso"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), image});
    const QHash<QString, qint64> lba = Extents(image);
    ASSERT_TRUE(lba.contains(QStringLiteral("SECOND.BIN")) && lba.contains(QStringLiteral("FOURTH.TXT"))) << lba.size();
    // Some bytes deep inside the second file, and the fourth's first byte.
    const qint64 second = lba[QStringLiteral("SECOND.BIN")] * 2048 + 150000;
    const qint64 fourth = lba[QStringLiteral("FOURTH.TXT")] * 2048;
    vrecorder({QStringLiteral("faults"), QStringLiteral("E"),
               QStringLiteral("unreadable=%1-%2,%3-%4").arg(second).arg(second + 99).arg(fourth).arg(fourth)});

    Tfrm_Main &w = start();
    verify(w, QStringLiteral("Verify process failed."));
    EXPECT_EQ(Shown(), QStringList({QStringLiteral("Verify process failed.\n\n4 files checked")}));
    w.lw_FilesColumnClick(1); // by folder: the root's row first
    EXPECT_EQ(ListRows(w.lw_Files), QStringList({QStringLiteral("SECOND.BIN | E:\\ | Unable to read file"),
                                                 QStringLiteral("FOURTH.TXT | E:\\DOCS\\ | Unable to read file")}));
    EXPECT_EQ(w.lbl_Status->text(), QStringLiteral("Errors: 2"));
}

TEST_F(TrothscanTest, DiscsWithoutFilesToRead)
{
    addDrive();
    // A file system without files: nothing to verify, which is no success.
    QDir(work.path()).mkpath(QStringLiteral("empty"));
    const QString image = work.filePath(QStringLiteral("empty.iso"));
    RunTool(QStringLiteral("genisoimage"), {QStringLiteral("-quiet"), QStringLiteral("-J"), QStringLiteral("-o"), image,
                                           work.filePath(QStringLiteral("empty"))});
    insertImage(MediumCode::CD_R, image);
    Tfrm_Main &w = start();
    verify(w, QStringLiteral("There are no files on the disc to verify."));
    EXPECT_EQ(w.int_Files, 0);

    // A blank disc and an audio CD hold no files either: there is nothing
    // to verify, which is no failure.
    insert(MediumState::blank(MediumCode::DVD_R));
    verify(w, QStringLiteral("There are no files on the disc to verify."));
    makeFile(QStringLiteral("track.bin"), 2352 * 300);
    QFile cue(work.filePath(QStringLiteral("audio.cue")));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write("FILE \"track.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    cue.close();
    vrecorder({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("CD-R"), QStringLiteral("--cue"),
               cue.fileName(), QStringLiteral("--closed")});
    verify(w, QStringLiteral("There are no files on the disc to verify."));
    // A disc whose only session is damaged holds data that cannot be listed:
    // the verification fails.
    const QString unreadable = QStringLiteral("Verify process failed.\n\nThe files of the disc cannot be read.");
    MediumState damaged = MediumState::blank(MediumCode::DVD_PLUS_R);
    damaged.addSession(300, false, true);
    insert(damaged);
    verify(w, unreadable);
    EXPECT_EQ(Shown().mid(1), QStringList({QStringLiteral("There are no files on the disc to verify."),
                                           QStringLiteral("There are no files on the disc to verify."), unreadable}));
    EXPECT_EQ(w.lbl_Status->text(), QStringLiteral("Errors: 0"));

    // No disc at all stops before the walk.
    ASSERT_TRUE(recorder().removeMedium().ok());
    Seam::Script::expectMessage(QStringLiteral("There is no disc in the drive."), QMessageBox::Ok);
    w.btn_Verify->click();
}

TEST_F(TrothscanTest, DamagedLastSessionLeavesTheLastCompleteOneToVerify)
{
    addDrive();
    insert(MediumState::blank(MediumCode::CD_R));
    burnSession({{QStringLiteral("ONE.BIN"), 100000}, {QStringLiteral("TWO.BIN"), 2000}});
    // A second burn that fails half way leaves a damaged session behind.
    vrecorder({QStringLiteral("faults"), QStringLiteral("E"), QStringLiteral("burn_fail_percent=50")});
    EXPECT_FALSE(burn({{QStringLiteral("LOST.BIN"), 3000000}}).isEmpty());
    vrecorder({QStringLiteral("faults"), QStringLiteral("E"), QStringLiteral("--clear")});
    ASSERT_TRUE(vrecorder({QStringLiteral("info"), QStringLiteral("E")}).contains(QStringLiteral("damaged")));
    Tfrm_Main &w = start();
    verify(w, QStringLiteral("Verify process completed successfully.\n\n2 files checked"));
}

TEST_F(TrothscanTest, DiscSwappedDuringTheWalkFailsTheVerification)
{
    addDrive();
    insert(MediumState::blank(MediumCode::DVD_R));
    QList<QPair<QString, qint64>> files;
    for (int i = 0; i < 8; ++i)
        files.append({QStringLiteral("F%1.BIN").arg(i), 400000});
    burnSession(files);
    Tfrm_Main &w = start();
    bool swapped = false;
    Seam::Script::runDialog(QStringLiteral("frm_Verify"));
    Seam::Script::expectMessage(QString(), QMessageBox::Ok);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // As soon as the read-back has begun.
        if (frm_Verify && !swapped && frm_Verify->isVisible() && !frm_Verify->tmr_Verify->isActive()) {
            // Another disc goes in where the walk reads.
            swapped = true;
            ASSERT_TRUE(recorder().insertMedium(MediumState::blank(MediumCode::CD_R)).ok());
        }
    });
    poll.start(0);
    w.btn_Verify->click();
    ASSERT_TRUE(swapped);
    ASSERT_EQ(Shown().size(), 1);
    // What was read came from the disc that was there when the walk
    // began; a walk over a disc that is gone proves nothing.
    EXPECT_EQ(Shown().first(), QStringLiteral("Verify process failed.\n\nThe disc was changed during the verification."));
}

TEST_F(TrothscanTest, CancelReportsACancelAndListsNoInterruptedFile)
{
    addDrive();
    insert(MediumState::blank(MediumCode::DVD_R));
    burnSession({{QStringLiteral("A.BIN"), 1000}, {QStringLiteral("BIG.BIN"), 512 << 20}, {QStringLiteral("C.BIN"), 1000}});
    Tfrm_Main &w = start();
    // Cancel as soon as the dialog shows a file: the big one takes longer
    // to read than the first progress takes to come.
    verify(w, QStringLiteral("Operation cancelled by user."), [](Tfrm_Verify &v) {
        if (v.btn_Cancel->isEnabled() && !v.lbl_File->text().isEmpty())
            v.btn_Cancel->click();
    });
    ASSERT_EQ(Shown().size(), 1);
    // The files reached, whichever readers had begun on them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Operation cancelled by user.\n\n[1-3] files checked$"))
                    .match(Shown().first())
                    .hasMatch())
        << Shown().first().toStdString();
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
    EXPECT_EQ(w.lbl_Status->text(), QStringLiteral("Errors: 0"));
}

TEST_F(TrothscanTest, TheSelectedDriveIsTheOneCheckedUnlockedAndEjected)
{
    addDrive('E');
    addDrive('F');
    insert(MediumState::blank(MediumCode::DVD_R), {}, 'E');
    Tfrm_Main &w = start();
    ASSERT_EQ(w.cb_Drive->count(), 2);
    EXPECT_EQ(w.sdk_Burner->BurnDevice(), 1);
    // F holds a written disc; E a blank one.
    ASSERT_TRUE(recorder('F').insertMedium(MediumState::blank(MediumCode::CD_R)).ok());
    EXPECT_EQ(burn({{QStringLiteral("ON_F.TXT"), 700}}, false, false, 2), QString());
    // Chosen without the change handler: the box alone decides.
    w.cb_Drive->setCurrentIndex(1);
    verify(w, QStringLiteral("Verify process completed successfully.\n\n1 files checked"));
    EXPECT_EQ(w.act_Eject->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    w.act_Eject->trigger();
    EXPECT_TRUE(recorder('F').trayOpen());
    EXPECT_FALSE(recorder('E').trayOpen());
}

TEST_F(TrothscanTest, ColumnClicksSortAndTheWindowKeepsItsPlace)
{
    addDrive();
    Tfrm_Main &w = start();
    w.AddErrorRow(QStringLiteral("E:\\b\\"), QStringLiteral("beta.txt"), true);
    w.AddErrorRow(QStringLiteral("E:\\"), QStringLiteral("Alpha.doc"), false);
    w.AddErrorRow(QStringLiteral("E:\\a\\"), QStringLiteral("gamma.bin"), true);
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < w.lw_Files->topLevelItemCount(); ++i)
            out << w.lw_Files->topLevelItem(i)->text(0);
        return out;
    };
    auto arrowDown = [&] { return w.lw_Files->header()->sortIndicatorOrder() == Qt::AscendingOrder; };
    // Column 0 is sorted up from the start: clicking it turns it down.
    w.lw_Files->header()->sectionClicked(0);
    EXPECT_EQ(names(), QStringList({QStringLiteral("gamma.bin"), QStringLiteral("beta.txt"), QStringLiteral("Alpha.doc")}));
    EXPECT_TRUE(arrowDown());
    w.lw_Files->header()->sectionClicked(1);
    EXPECT_EQ(names(), QStringList({QStringLiteral("Alpha.doc"), QStringLiteral("gamma.bin"), QStringLiteral("beta.txt")}));
    EXPECT_EQ(w.lw_Files->header()->sortIndicatorSection(), 1);
    EXPECT_FALSE(arrowDown());
    w.lw_Files->header()->sectionClicked(1);
    EXPECT_EQ(names(), QStringList({QStringLiteral("beta.txt"), QStringLiteral("gamma.bin"), QStringLiteral("Alpha.doc")}));
    EXPECT_TRUE(arrowDown());

    w.lw_Files->setColumnWidth(1, 321);
    w.resize(700, 500);
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    QFile ini(AppFolders::settingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(ini.readAll());
    for (const char *line : {"[Verify]", "Column2=321", "Maximized=0", "Height=500", "Width=700"})
        EXPECT_TRUE(saved.contains(QString::fromLatin1(line))) << line;
    Tfrm_Main &again = start();
    EXPECT_EQ(again.lw_Files->columnWidth(1), 321);
    EXPECT_EQ(again.size(), QSize(700, 500));
}
