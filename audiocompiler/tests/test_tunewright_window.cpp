// The audio CD window: start-up, adding tracks with their lengths and tags,
// the list's commands, CD-Text, the options and the close question.
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>

#include <cmath>

#include <sys/stat.h>


#include "audiocompiler/adding/tfrm_progress.h"
#include "audiocompiler/cdtext/tfrm_cdtext.h"
#include "audiocompiler/options/tfrm_audiooptions.h"
#include "audiocompiler/tests/tunewrightfixture.h"
#include "tests/support/filewatch.h"
#include "common/adddialog/tfrm_add.h"
#include "common/adddialog/tshelllist.h"
#include "common/drives/tests/stopwithpromptopen.h"
#include "common/options/tupdown.h"

using Seam::Script::answerDialog;
using Seam::Script::expectMessage;

TEST_F(TunewrightTest, StartsEmptyWithTheNoteAndEightyMinutes)
{
    Tfrm_Main &w = start();
    // With no command-line arguments, all four start-up parameters stay empty, so nothing is
    // loaded, burnt or closed on its own.
    EXPECT_TRUE(w.M3U.isEmpty() && w.ParamDrive.isEmpty() && w.ParamBurn.isEmpty() && w.ParamExit.isEmpty());
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
    EXPECT_TRUE(w.pnl_Note->isVisible());
    EXPECT_EQ(w.lbl_Note->text(), QStringLiteral("Click here to add tracks"));
    // Index 1 of the disc box is the 80-minute CD; the next check ties that index to its visible
    // text.
    EXPECT_EQ(w.cb_Disc->currentIndex(), 1);
    EXPECT_EQ(w.cb_Disc->currentText(), QStringLiteral("CD 80 min"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Audio CD - Corvanth"));
    EXPECT_EQ(w.lbl_Total->text(), QStringLiteral("Total time: 00:00 (Tracks: 0) "));
    EXPECT_EQ(w.lbl_Free->text(), QStringLiteral("80 min available"));
    EXPECT_EQ(w.sdk_Burner->ProjectType(), ptAudio);
    // With an empty list there is nothing to remove or move, so all three list buttons start
    // disabled.
    for (QToolButton *b : {w.btn_Remove, w.btn_Up, w.btn_Down})
        EXPECT_FALSE(b->isEnabled());
    // The audio settings' own defaults: lowest speed on, DAO, no sleep.
    EXPECT_TRUE(w.Settings.bool_LowSpeed);
    // A fresh settings file gives no sleep after the burn; the DAO method and cache size checked
    // next come from the same defaults.
    EXPECT_FALSE(w.Settings.bool_Sleep);
    EXPECT_EQ(w.sdk_Burner->Options().WriteMethod, wmDAO);
    // The cache size is held in bytes: 128 × 1048576 = 134217728, which the options dialog shows
    // back as "128".
    EXPECT_EQ(w.sdk_Burner->Options().CacheSize, 128 * 1048576);

    // Without a disc the speeds are a CD's, whatever length is chosen.
    w.cb_Disc->setCurrentIndex(2);
    // Ejecting with no disc in the recorder refills the speed box from the CD table, whatever disc
    // length index 2 chose.
    w.EjectDisc1Click();
    QStringList speeds;
    for (int i = 0; i < w.cb_WriteSpeed->count(); ++i)
        speeds << w.cb_WriteSpeed->itemText(i);
    EXPECT_EQ(speeds, (QStringList{QStringLiteral("52x"), QStringLiteral("32x"), QStringLiteral("24x"),
                                   QStringLiteral("16x"), QStringLiteral("8x"), QStringLiteral("4x")}));
    // bool_LowSpeed is on, so the last entry, 4x at index 5, is the one chosen.
    EXPECT_EQ(w.cb_WriteSpeed->currentIndex(), 5) << "lowest speed chosen";
}

// Every format the list takes, tagged by ffmpeg: the length is ffprobe's in
// whole seconds, title and performer the tags'.
TEST_F(TunewrightTest, AddedTracksShowLengthsAndTagsOfEveryFormat)
{
    Tfrm_Main &w = start();
    QStringList paths;
    QVector<double> probed;
    for (const AudioTest::AudioFormat &f : AudioTest::kFormats) {
        // Formats are skipped when the list does not take their extension or when the local ffmpeg
        // cannot encode them, so the number of files depends on the build.
        if (QString::fromLatin1(f.ext) == QStringLiteral("wv") || !AudioTest::hasEncoder(f.codec))
            continue; // WavPack is no file type of the list; APE has no encoder
        const QString name = QString::fromLatin1(f.name);
        paths << tone(name, f, 3.6, QStringLiteral("Title ") + name, QStringLiteral("Artist ") + name);
        // ffprobe is run on each file as it is written, so the test compares against the prober's
        // own length and not the 3.6 s that was asked for.
        probed << AudioTest::ffprobeSeconds(paths.last());
    }
    // Checks that enough formats remain after the skips for the test to mean something, whatever
    // encoders are installed.
    ASSERT_GE(paths.size(), 7);
    TestFiles::makeFile(source.filePath(QStringLiteral("notes.txt")), 10);
    // notes.txt is added with the audio but is no track, so the next check expects exactly one row
    // per audio file and no row for it.
    add(paths + QStringList{source.filePath(QStringLiteral("notes.txt"))});
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QString name = QFileInfo(paths[i]).completeBaseName();
        EXPECT_EQ(row(i).text(0), QFileInfo(paths[i]).fileName());
        // The seconds column holds the probed length rounded down: a probe of 3.62 gives 3.
        EXPECT_EQ(text(i, TrackRow::Seconds).toLongLong(), (long long)std::floor(probed[i])) << name.toStdString();
        // 3.6 s rounded down to whole seconds shows as 00:03.
        EXPECT_EQ(text(i, TrackRow::Length), QStringLiteral("00:03"));
        // A raw AC-3 stream has no place for tags.
        const bool tagged = name != QStringLiteral("ac3");
        EXPECT_EQ(text(i, TrackRow::Title), tagged ? QStringLiteral("Title ") + name : QString());
        EXPECT_EQ(text(i, TrackRow::Performer), tagged ? QStringLiteral("Artist ") + name : QString());
        if (tagged) {
            EXPECT_EQ(text(i, TrackRow::Label),
                      QStringLiteral("%1. Artist %2 - Title %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(name));
        }
        EXPECT_EQ(text(i, TrackRow::Source), paths[i]);
        // The engine's source is the same file path, so nothing is converted or copied while
        // tracks are added.
        EXPECT_EQ(text(i, TrackRow::EngineSource), paths[i]);
        // Pause and bit depth are the defaults for a new row: no pause and 16 bits.
        EXPECT_EQ(text(i, TrackRow::Pause), QStringLiteral("0"));
        EXPECT_EQ(text(i, TrackRow::Bits), QStringLiteral("16"));
    }
    // Reading the project root gives no entries, so probing the tracks adds nothing to the
    // burner's project.
    EXPECT_EQ(w.sdk_Burner->LoadDirectory(QStringLiteral("\\")).size(), 0) << "the probe leaves no project";
    EXPECT_FALSE(w.pnl_Note->isVisible());
    // Each track counts 3 whole seconds and there is no pause, so the total is 3 times the number
    // of rows.
    EXPECT_EQ(w.int_TotalSeconds, 3 * paths.size());
}

TEST_F(TunewrightTest, AddingAppendsNumbersAndTakesTheFileNameForUntaggedFiles)
{
    // Filename=1 makes untagged rows show the file name without its extension, and Pause=2 gives
    // every new row two seconds of pause.
    writeSettings("[Corvanth]\nFilename=1\nPause=2\n");
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("one"), Wav), tone(QStringLiteral("two"), Wav)});
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 2);
    // Untagged files take their base name after the two-digit number: one.wav becomes "01. one".
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("01. one"), QStringLiteral("02. two")}));
    EXPECT_EQ(text(0, TrackRow::Performer), QString());
    // The pause comes from the settings file, not from the tone.
    EXPECT_EQ(text(0, TrackRow::Pause), QStringLiteral("2"));
    // Three more: 03, 04, 05, then renumbered with their titles.
    add({tone(QStringLiteral("x.y"), Mp3, 1.5, QStringLiteral("Y")), tone(QStringLiteral("three"), Flac),
         tone(QStringLiteral("four"), Vorbis, 1.5, {}, QStringLiteral("X"))});
    // The expected labels show the rule for tags: title alone gives "03. Y", performer with no
    // title gives "05. X - ", and an untagged file keeps its name.
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("01. one"), QStringLiteral("02. two"), QStringLiteral("03. Y"),
                                     QStringLiteral("04. three"), QStringLiteral("05. X - ")}));
    // Each of the five rows counts one whole second of sound plus the two-second pause: 5 × (1 +
    // 2) = 15.
    EXPECT_EQ(w.int_TotalSeconds, 5 * (1 + 2));
}

// The probe of a track reads its file and never opens it for writing:
// a file manager or music library watching the folder sees no change.
TEST_F(TunewrightTest, AddingATrackOnlyReadsItsFile)
{
    Tfrm_Main &w = start();
    const QStringList paths{tone(QStringLiteral("w"), Wav, 1.5, QStringLiteral("Wave")),
                            tone(QStringLiteral("m"), Mp3, 1.5, QStringLiteral("Mpeg")),
                            tone(QStringLiteral("f"), Flac, 1.5, QStringLiteral("Flac"))};
    // The watch is set up only after the tones are written, so it sees only what adding the tracks
    // does to the files.
    FileWatch watch(source.path());
    // Without a working watch the two lists below would be empty and would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(watch.ready());
    add(paths);
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 3);
    EXPECT_EQ(text(1, TrackRow::Title), QStringLiteral("Mpeg"));
    // Each file is opened once, in the order of the list.
    EXPECT_EQ(watch.opened(), (QStringList{QStringLiteral("w.wav"), QStringLiteral("m.mp3"), QStringLiteral("f.flac")}));
    // No file is closed after being opened for writing, so the probe never writes to a track.
    EXPECT_EQ(watch.closedAfterWriting(), QStringList());
}

// Refused: a file that is no audio, a few bytes of header at 1 Hz (hours of
// resampled silence, once gigabytes measured on the window's thread), an
// ADPCM WAV whose one block is too short to give a sample, and a named pipe
// of a track's name (opened, it would wait for a writer).
TEST_F(TunewrightTest, RefusedFilesAreLoggedAndTheDialogWaitsForOk)
{
    Tfrm_Main &w = start();
    const QString pipe = source.filePath(QStringLiteral("pipe.wav"));
    // A named pipe with owner read and write only; mkfifo returns 0 on success, and the test
    // cannot run without it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QStringList refused{
        TestFiles::makeFile(source.filePath(QStringLiteral("broken.wav")), 3000, 'z'),
        AudioTest::writeWav(QDir(source.path()), QStringLiteral("one hertz.wav"), 1, 1, 2, 16, 4000),
        AudioTest::writeWav(QDir(source.path()), QStringLiteral("no samples.wav"), 0x11, 8000, 256, 4, 3,
                            QByteArray("\x02\x00\xf9\x01", 4)),
        pipe,
    };
    // One playable track after the refused ones shows that one bad file does not stop the scan of
    // the rest.
    const QString good = tone(QStringLiteral("good"), Wav);
    QString shownLog;
    int tried = -1;
    // The answer is set before AddTracks opens the modal dialog; the callback runs while the
    // dialog is open and ends with the OK click that lets AddTracks return.
    answerDialog(QStringLiteral("frm_Progress"), [&](QDialog &d) {
        auto &dialog = static_cast<Tfrm_Progress &>(d);
        // The scan runs from the dialog's timer; once it is through, the
        // dialog stays open with its OK button.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.btn_Cancel->property("tag").toInt() == 1; }, 20000));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.btn_Cancel->text(), QStringLiteral("OK"));
        // The error count on the dialog equals the four refused files.
        EXPECT_EQ(dialog.lbl_ErrorCount->text(), QString::number(refused.size()));
        // The log and the tried count are read before OK is clicked, while the dialog still holds
        // them.
        shownLog = dialog.mem_Log->toPlainText();
        tried = dialog.TracksTried();
        QTest::mouseClick(dialog.btn_Cancel, Qt::LeftButton);
    });
    // Files are set on the drop target straight away, so adding runs as after a drop, with no
    // drag.
    w.drop_List->Files = refused + QStringList{good};
    w.AddTracks();
    const QStringList lines = shownLog.split(QLatin1Char('\n'));
    // One log line per refused file; the good track writes no line.
    ASSERT_EQ(lines.size(), refused.size()) << shownLog.toStdString();
    // Each says why, as the burn would.
    for (int i = 0; i < refused.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("(Error "))) << lines[i].toStdString();
        // Each line names the refused path in full, followed by a reason.
        const QString named = QStringLiteral(") Cannot add track ") + refused[i] + QStringLiteral(": ");
        ASSERT_TRUE(lines[i].contains(named)) << lines[i].toStdString();
        // section(named, 1) is the text after the path; a blank reason fails.
        EXPECT_FALSE(lines[i].section(named, 1).trimmed().isEmpty()) << lines[i].toStdString();
    }
    // For the file of 'z' bytes the reason ends with ffmpeg's decode error.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": Cannot decode ") + refused[0]
                                  + QStringLiteral(": Invalid data found when processing input")))
        << lines[0].toStdString();
    // The pipe is refused because it is not a regular file, so it is never opened and never waits
    // for a writer.
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(": Cannot decode ") + pipe + QStringLiteral(": it is not a regular file")))
        << lines[3].toStdString();
    // Five files were tried: the four refused ones and the good one.
    EXPECT_EQ(tried, refused.size() + 1);
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 1);
    EXPECT_EQ(row(0).text(0), QStringLiteral("good.wav"));
}

TEST_F(TunewrightTest, MovesSortsAndRemovalKeepTheLabelsInOrder)
{
    Tfrm_Main &w = start();
    // Lengths differ (3.2, 1.2 and 2.2 s) so sorting by length gives an order different from names
    // or titles.
    add({tone(QStringLiteral("b"), Wav, 3.2, QStringLiteral("B")), tone(QStringLiteral("c"), Wav, 1.2, QStringLiteral("C")),
         tone(QStringLiteral("a"), Wav, 2.2, QStringLiteral("A"))});
    ASSERT_EQ(labels(), (QStringList{QStringLiteral("01. B"), QStringLiteral("02. C"), QStringLiteral("03. A")}));

    // Rows 1 and 2 are C and A.
    select({1, 2});
    EXPECT_FALSE(w.btn_Down->isEnabled()) << "the last row is selected";
    // C counts 1 s and A counts 2 s, so the two selected tracks come to 00:03.
    EXPECT_EQ(w.lbl_Current->text(), QStringLiteral("Selected: 2 tracks, 00:03 "));
    // Moving C and A up one row sends B to the end, and the labels are numbered again.
    QTest::mouseClick(w.btn_Up, Qt::LeftButton);
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("01. C"), QStringLiteral("02. A"), QStringLiteral("03. B")}));
    // The moved rows stay selected in their new places.
    EXPECT_TRUE(row(0).isSelected() && row(1).isSelected() && !row(2).isSelected());
    EXPECT_FALSE(w.btn_Up->isEnabled());
    EXPECT_TRUE(w.btn_Down->isEnabled());
    // Up again with the first row selected leaves the list as it is.
    w.btn_UpClick();
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("01. C"), QStringLiteral("02. A"), QStringLiteral("03. B")}));

    // Dragging rows 1 and 2 below the last row.
    w.MoveSelectedBefore(nullptr);
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("01. B"), QStringLiteral("02. C"), QStringLiteral("03. A")}));

    // Each click flips the order: column 2 first sorts CAB (1, 2 and 3 s, shortest first) and then
    // BAC; column 0 sorts by file name a, b, c and then reversed.
    const struct { int column; const char *order; } clicks[] = {
        {2, "CAB"}, {2, "BAC"}, {0, "ABC"}, {0, "CBA"}, {1, "CBA"},
    };
    for (const auto &c : clicks) {
        w.lw_FilesColumnClick(c.column);
        QString order;
        for (int i = 0; i < 3; ++i)
            order += text(i, TrackRow::Title);
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.column;
        // After every sort the first row is numbered 01 again.
        EXPECT_TRUE(labels().first().startsWith(QStringLiteral("01. ")));
    }

    // In the order CBA, rows 0 and 2 are C and A, so B stays.
    select({0, 2});
    QTest::mouseClick(w.btn_Remove, Qt::LeftButton);
    EXPECT_EQ(labels(), QStringList{QStringLiteral("01. B")});
    // B is 3.2 s, so 3 seconds remain.
    EXPECT_EQ(w.int_TotalSeconds, 3);
    EXPECT_EQ(w.lbl_Total->text(), QStringLiteral("Total time: 00:03 (Tracks: 1) "));
}

TEST_F(TunewrightTest, CopyTrackListPutsOneLinePerRowOnTheClipboard)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav, 1.5, QStringLiteral("Y"), QStringLiteral("X")), tone(QStringLiteral("b"), Wav)});
    w.Copytracklisttoclipboard1Click();
    // A tagged row is written as number, performer, a hyphen with no spaces, and title; an
    // untagged row keeps its file name with the extension.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("01. X-Y\n02. b.wav"));
    // The copy leaves the main log empty.
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
}

TEST_F(TunewrightTest, CdTextDialogEditsTheFirstSelectedRowAndTheDisc)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav), tone(QStringLiteral("b"), Wav), tone(QStringLiteral("c"), Wav)});
    // Two rows are selected, but the dialog edits only row 1, the first selected one.
    select({1, 2});
    answerDialog(QStringLiteral("frm_CDText"), [](QDialog &d) {
        auto &dialog = static_cast<Tfrm_CDText &>(d);
        EXPECT_EQ(dialog.txt_Name->text(), QStringLiteral("b.wav"));
        // Field lengths match the codes: 12 characters for an ISRC, 13 for the MCN and 2 digits
        // for the pause.
        EXPECT_EQ(dialog.txt_ISRC->maxLength(), 12);
        EXPECT_EQ(dialog.txt_MCN->maxLength(), 13);
        EXPECT_EQ(dialog.txt_Pause->maxLength(), 2);
        dialog.txt_performer->setText(QStringLiteral("Performer"));
        dialog.txt_Title->setText(QStringLiteral("Title"));
        dialog.txt_ISRC->setText(QStringLiteral("DEA012600001"));
        dialog.txt_Pause->setText(QStringLiteral("2"));
        dialog.txt_DiscTitle->setText(QStringLiteral("Album"));
        // A 13-digit MCN, the accepted length.
        dialog.txt_MCN->setText(QStringLiteral("4006381333931"));
        QTest::mouseClick(dialog.btn_OK, Qt::LeftButton);
    });
    // The total is noted before the pause is set, so that only the change is compared.
    const long long before = w.int_TotalSeconds;
    w.btn_EditClick();
    EXPECT_EQ(text(1, TrackRow::Label), QStringLiteral("02. Performer - Title"));
    EXPECT_EQ(text(1, TrackRow::Isrc), QStringLiteral("DEA012600001"));
    // Setting the two-second pause adds 2 to the total.
    EXPECT_EQ(w.int_TotalSeconds, before + 2);
    // Row 2 was selected too but keeps no title.
    EXPECT_EQ(text(2, TrackRow::Title), QString()) << "only the first selected row";
    EXPECT_EQ(w.str_Title, QStringLiteral("Album"));
    EXPECT_EQ(w.str_EAN, QStringLiteral("4006381333931"));

    // Cancel writes nothing; an emptied pause field stores no pause.
    answerDialog(QStringLiteral("frm_CDText"), [](QDialog &d) {
        auto &dialog = static_cast<Tfrm_CDText &>(d);
        dialog.txt_Title->setText(QStringLiteral("Other"));
        dialog.txt_DiscTitle->setText(QStringLiteral("Other"));
        QTest::mouseClick(dialog.btn_Cancel, Qt::LeftButton);
    });
    w.btn_EditClick();
    EXPECT_EQ(text(1, TrackRow::Title), QStringLiteral("Title"));
    EXPECT_EQ(w.str_Title, QStringLiteral("Album"));
    answerDialog(QStringLiteral("frm_CDText"), [](QDialog &d) {
        auto &dialog = static_cast<Tfrm_CDText &>(d);
        // Clearing the pause field stores 0, and the next two checks show the total going back.
        dialog.txt_Pause->clear();
        QTest::mouseClick(dialog.btn_OK, Qt::LeftButton);
    });
    w.btn_EditClick();
    EXPECT_EQ(text(1, TrackRow::Pause), QStringLiteral("0"));
    EXPECT_EQ(w.int_TotalSeconds, before);

    // Without a selection only the disc page is there.
    w.lw_Files->clearSelection();
    answerDialog(QStringLiteral("frm_CDText"), [](QDialog &d) {
        auto &dialog = static_cast<Tfrm_CDText &>(d);
        EXPECT_FALSE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.tab_Track)));
        EXPECT_EQ(dialog.txt_DiscTitle->text(), QStringLiteral("Album"));
        // reject closes the dialog with nothing stored.
        dialog.reject();
    });
    w.btn_EditClick();
}

// Codes a disc cannot carry are refused in the dialog, naming the field,
// instead of failing the burn after Burn was pressed; an ISRC's letters
// are taken in upper case.
TEST_F(TunewrightTest, CdTextDialogRefusesIsrcAndMcnThatNoDiscCarries)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav)});
    select({0});
    struct Case {
        const char *isrc, *mcn, *message;
    };
    const Case cases[] = {
        {"DEA01260000", "", "ISRC: an ISRC has 12 characters"},
        {"DE-A01260001", "", "ISRC:"},
        {"DEA0126000X1", "", "ISRC:"},
        {"dea012600001", "012345678905", "MCN: the catalogue number (EAN) has 13 digits"},
        {"", "400638133393A", "MCN:"},
    };
    for (const Case &c : cases) {
        // c is taken by reference; the callback runs inside btn_EditClick of the same pass, while
        // c is still in scope.
        answerDialog(QStringLiteral("frm_CDText"), [&c](QDialog &d) {
            auto &dialog = static_cast<Tfrm_CDText &>(d);
            // A title is typed each time to show that a refused code stores none of the dialog's
            // other fields.
            dialog.txt_Title->setText(QStringLiteral("Kept back"));
            dialog.txt_ISRC->setText(QString::fromLatin1(c.isrc));
            dialog.txt_MCN->setText(QString::fromLatin1(c.mcn));
            // The message is expected before OK is clicked, so the check answers the box that OK
            // opens.
            expectMessage(QString::fromLatin1(c.message), QMessageBox::Ok);
            QTest::mouseClick(dialog.btn_OK, Qt::LeftButton);
            // After the refusal the dialog stays open for the user to correct the field.
            EXPECT_TRUE(dialog.isVisible()) << c.isrc << " " << c.mcn;
            const bool isrcFault = QByteArray(c.message).startsWith("ISRC");
            // The dialog brings up the page holding the wrong field.
            EXPECT_EQ(dialog.PageControl1->currentWidget(), isrcFault ? dialog.tab_Track : dialog.tab_Disc);
            dialog.reject();
        });
        w.btn_EditClick();
        EXPECT_EQ(text(0, TrackRow::Title), QString()) << "nothing stored";
    }
    answerDialog(QStringLiteral("frm_CDText"), [](QDialog &d) {
        auto &dialog = static_cast<Tfrm_CDText &>(d);
        dialog.txt_ISRC->setText(QStringLiteral("dea012600001"));
        // A 13-digit MCN with a leading zero is taken as it stands.
        dialog.txt_MCN->setText(QStringLiteral("0012345678905"));
        QTest::mouseClick(dialog.btn_OK, Qt::LeftButton);
    });
    w.btn_EditClick();
    // The ISRC typed in lower case is stored in upper case.
    EXPECT_EQ(text(0, TrackRow::Isrc), QStringLiteral("DEA012600001"));
    EXPECT_EQ(w.str_EAN, QStringLiteral("0012345678905"));
}

TEST_F(TunewrightTest, OptionsCheckEveryNumberBeforeStoringAny)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav), tone(QStringLiteral("b"), Wav)});
    // A new default pause replaces the tracks' own; the method reaches the engine.
    answerDialog(QStringLiteral("frm_Options"), [](QDialog &d) {
        auto &dialog = static_cast<Tunewright::Tfrm_Options &>(d);
        EXPECT_EQ(dialog.txt_Cache->text(), QStringLiteral("128"));
        // Index 1 is DAO, the default method the engine shows at start-up.
        EXPECT_EQ(dialog.cb_Method->currentIndex(), 1);
        // The Unicode switch says what it can do here.
        EXPECT_FALSE(dialog.lbl_UnicodeNote->isHidden());
        EXPECT_TRUE(dialog.lbl_UnicodeNote->text().contains(QStringLiteral("ISO 8859-1")));
        dialog.txt_Pause->setText(QStringLiteral("2"));
        // Index 2 sets wmDAO96 on the engine, as checked below.
        dialog.cb_Method->setCurrentIndex(2);
        dialog.txt_Copies->setText(QStringLiteral("3"));
        QTest::mouseClick(dialog.btn_OK, Qt::LeftButton);
    });
    w.Options1Click();
    // The new default pause replaces the pause of rows already on the list.
    EXPECT_EQ(text(0, TrackRow::Pause), QStringLiteral("2"));
    EXPECT_EQ(text(1, TrackRow::Pause), QStringLiteral("2"));
    // Two rows, each 1 s plus the new 2-second pause: 2 × (1 + 2) = 6.
    EXPECT_EQ(w.int_TotalSeconds, 2 * (1 + 2));
    EXPECT_EQ(w.sdk_Burner->Options().WriteMethod, wmDAO96);
    EXPECT_EQ(w.Settings.int_Copies, 3);
    EXPECT_TRUE(settingsText().contains(QStringLiteral("Pause=2")));
    EXPECT_TRUE(settingsText().contains(QStringLiteral("Method=2")));
    // The copy count is held in memory only and never written to the settings file.
    EXPECT_FALSE(settingsText().contains(QStringLiteral("Copies")));

    // An emptied or out-of-range box: an error, the dialog stays, nothing changes.
    const struct { const char *box; const char *value; } bad[] = {
        {"txt_Pause", ""}, {"txt_Copies", "0"}, {"txt_Cache", "2000"}, {"txt_Copies", ""},
    };
    for (const auto &b : bad) {
        // The settings text is noted before each try, to check the failing OK writes nothing.
        const QString before = settingsText();
        answerDialog(QStringLiteral("frm_Options"), [&](QDialog &d) {
            auto &dialog = static_cast<Tunewright::Tfrm_Options &>(d);
            // CD-Text is switched off in the same try; if it stays on after the refused OK, no
            // setting was stored before the check failed.
            dialog.chk_CDTEXT->setChecked(false);
            // Each box is found by its object name, so the names in the table must match the
            // dialog's.
            dialog.findChild<QLineEdit *>(QString::fromLatin1(b.box))->setText(QString::fromLatin1(b.value));
            expectMessage(QStringLiteral("Please enter a whole number"), QMessageBox::Ok);
            QTest::mouseClick(dialog.btn_OK, Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible()) << b.box;
            dialog.reject();
        });
        w.Options1Click();
        // CD-Text and the pause stay as they were, and the file is unchanged.
        EXPECT_TRUE(w.Settings.CDText) << b.box;
        EXPECT_EQ(w.Settings.int_Pause, 2) << b.box;
        EXPECT_EQ(settingsText(), before) << b.box;
    }

    // Default, then OK: the first-start values; the copies stay.
    answerDialog(QStringLiteral("frm_Options"), [](QDialog &d) {
        auto &dialog = static_cast<Tunewright::Tfrm_Options &>(d);
        // Lowest speed is switched off first, so the stored AudioLowSpeed=1 shows that Default set
        // it back.
        dialog.chk_Lowest->setChecked(false);
        QTest::mouseClick(dialog.btn_Default, Qt::LeftButton);
        // Default does not reset the copy count, which stays 3.
        EXPECT_EQ(dialog.txt_Copies->text(), QStringLiteral("3"));
        QTest::mouseClick(dialog.btn_OK, Qt::LeftButton);
    });
    w.Options1Click();
    const QString ini = settingsText();
    // Every first-start value is looked for in the file; Pause=0 also clears the pause of the
    // rows.
    for (const char *key : {"AudioLowSpeed=1", "Method=1", "Cache=128", "CDText=1", "Unicode=0", "Filename=0", "Pause=0"})
        EXPECT_TRUE(ini.contains(QString::fromLatin1(key))) << key << "\n" << ini.toStdString();
    EXPECT_EQ(text(0, TrackRow::Pause), QStringLiteral("0"));
    EXPECT_EQ(w.Settings.int_Copies, 3);
}

TEST_F(TunewrightTest, ClosingAsksToSaveUnlessTheExitFlagWasGiven)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav)});
    // Answering Cancel to the save question stops the close.
    expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::Cancel);
    w.close();
    EXPECT_FALSE(closedAndFreed()) << "Cancel keeps the window";
    // The exit flag closes without the question and frees the window.
    w.ParamExit = QStringLiteral("-X");
    w.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 5000));
    // Closing writes the settings file, column widths included.
    EXPECT_TRUE(settingsText().contains(QStringLiteral("[Tunewright]")));
    EXPECT_TRUE(settingsText().contains(QStringLiteral("Column1=")));
}

// "-X" without "-B" leaves the window to its user: what the command line's
// file gave is told in a box the user sees.
TEST_F(TunewrightTest, ExitFlagWithoutABurnShowsStartUpWarnings)
{
    const QString notes = TestFiles::writeFile(source.filePath(QStringLiteral("notes.txt")), "a shopping list");
    expectMessage(QStringLiteral("The file is no playlist or CUE sheet:"), QMessageBox::Ok);
    // The file passed on the command line is no playlist, which gives one warning at start-up.
    Tfrm_Main &w = start({notes, QStringLiteral("E"), QStringLiteral("NO"), QStringLiteral("-X")});
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    // The warning is shown to the user, not recorded unseen, because no burn was asked for.
    EXPECT_FALSE(Seam::Script::messages().front().unattended);
    EXPECT_FALSE(closedAndFreed());
    // The warning goes to a box and not to the main log.
    EXPECT_TRUE(w.mem_MainLog->toPlainText().isEmpty());
}

// Paste takes the clipboard's file list; the menus follow the list and its
// selection; New asks whatever the Confirm setting says.
TEST_F(TunewrightTest, PasteMenusAndNewCompilation)
{
    // Confirm=0 in the settings; the save question is still expected below when New is chosen.
    writeSettings("[Corvanth]\nConfirm=0\n");
    Tfrm_Main &w = start();
    // Sorting an empty list must not fail.
    w.lw_FilesColumnClick(2); // an empty list sorts without failing
    // The menus are refreshed as when the Edit menu opens: with an empty clipboard and list,
    // Paste, Select all and the copy command are off.
    w.Edit1Click();
    EXPECT_FALSE(w.Paste1->isEnabled());
    EXPECT_FALSE(w.SelectAll1->isEnabled());
    EXPECT_FALSE(w.Copytracklisttoclipboard1->isEnabled());
    // With no file list on the clipboard Paste adds nothing.
    w.Paste1Click();
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0) << "no file list: nothing happens";

    // The clipboard takes ownership of the mime data set on it.
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(tone(QStringLiteral("a"), Wav)), QUrl::fromLocalFile(tone(QStringLiteral("b"), Mp3))});
    QGuiApplication::clipboard()->setMimeData(mime);
    w.Edit1Click();
    EXPECT_TRUE(w.Paste1->isEnabled());
    // The adding dialog is let run for real, so the paste finishes its scan.
    Seam::Script::runDialog(QStringLiteral("frm_Progress"));
    w.Paste1Click();
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 2);

    // Properties opens the folder of the first selected track's file.
    select({1});
    w.Properties1Click();
    // The desktop actions recorded by the test, not a real file manager, are read back.
    const auto opened = Seam::Script::actions(Seam::Script::DesktopAction::ShellOpen);
    ASSERT_EQ(opened.size(), 1u);
    // The folder opened is the one holding the file, not the file.
    EXPECT_EQ(opened[0].target, source.path());

    select({0, 1});
    // The popup menu is refreshed as when it opens, with both rows selected.
    w.mnu_PopupPopup();
    EXPECT_TRUE(w.Remove2->isEnabled() && w.Play2->isEnabled());
    EXPECT_FALSE(w.MoveUp2->isEnabled()) << "the first row is selected";
    // Both rows are selected, so neither can move.
    EXPECT_FALSE(w.MoveDown2->isEnabled()) << "the last row is selected";
    w.lw_Files->clearSelection();
    w.Edit1Click();
    EXPECT_TRUE(w.SelectAll1->isEnabled() && w.Copytracklisttoclipboard1->isEnabled());
    // With no selection, commands on selected rows are off while the ones on the whole list stay
    // on.
    EXPECT_FALSE(w.Remove1->isEnabled() || w.Play1->isEnabled() || w.Properties1->isEnabled());
    // The selection label is empty when nothing is selected.
    EXPECT_TRUE(w.lbl_Current->text().isEmpty());

    // Ninety minutes at once.
    w.cb_Disc->setCurrentIndex(2);
    // The meter is refreshed after the disc length changes; with two short tracks it shows 89 of
    // the 90 minutes.
    w.UpdateSizeMeter();
    EXPECT_EQ(w.lbl_Free->text(), QStringLiteral("89 min available"));

    expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::Cancel);
    // Cancel keeps the list as it is.
    w.NewCompilation1Click();
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 2);
    w.str_Title = QStringLiteral("Kept");
    expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::No);
    // No discards the list without saving.
    w.NewCompilation1Click();
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
    EXPECT_TRUE(w.pnl_Note->isVisible());
    // The disc title set before New is kept by it.
    EXPECT_EQ(w.str_Title, QStringLiteral("Kept"));
}

namespace {

// Double-clicks the details row named `name`, as a user opens a folder.
void openRow(Tfrm_Add &add, const QString &name)
{
    // Only the details view is searched, so the dialog must be in details mode first.
    auto *view = add.lw_Data->findChild<QTreeView *>(QStringLiteral("lw_DataDetails"));
    // A missing view ends this helper at once, as ASSERT returns from a void function.
    ASSERT_TRUE(view);
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (index.data().toString() != name)
            continue;
        // The row is scrolled into view so that its rectangle lies inside the viewport.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // A single click before the double click selects the row, as a user's clicks would.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    // Reached only when no row on the list has that name.
    ADD_FAILURE() << "no row " << name.toStdString();
}

bool shows(Tfrm_Add &add, const QStringList &names)
{
    // True once the listing has loaded and its names match the list in full and in order, waiting
    // up to ten seconds.
    return QTest::qWaitFor([&] { return add.lw_Data->isLoaded() && add.lw_Data->entryNames() == names; }, 10000);
}

} // namespace

// The music-only Add dialog still lists folders, so an album's folder is
// reached; the file names take the width of the list.
TEST_F(TunewrightTest, AddDialogListsFoldersAndGoesIntoThem)
{
    QDir(source.path()).mkpath(QStringLiteral("Album/Disc 1"));
    QDir(source.path()).mkpath(QStringLiteral("Album/Disc 2"));
    const QString track = AudioTest::makeAudio(QDir(source.filePath(QStringLiteral("Album/Disc 1"))),
                                               QStringLiteral("holiday memories from the seaside"), Wav);
    ASSERT_FALSE(track.isEmpty());
    // The text files are not music, so the expected listings leave them out.
    TestFiles::makeFile(source.filePath(QStringLiteral("Album/cover.txt")), 10);
    TestFiles::makeFile(source.filePath(QStringLiteral("notes.txt")), 10);
    Tfrm_Main &w = start();
    answerDialog(QStringLiteral("frm_Add"), [&](QDialog &d) {
        auto &add = static_cast<Tfrm_Add &>(d);
        add.resize(800, 600);
        // The details view is the one openRow and the width checks use.
        add.cb_View->setCurrentIndex(TShellList::Details);
        add.lw_Data->setFolder(source.path());
        // ".." is listed even at the starting folder.
        EXPECT_TRUE(shows(add, {QStringLiteral(".."), QStringLiteral("Album")}))
            << add.lw_Data->entryNames().join(QLatin1Char(',')).toStdString();
        openRow(add, QStringLiteral("Album"));
        EXPECT_EQ(add.lw_Data->folder(), source.filePath(QStringLiteral("Album")));
        EXPECT_TRUE(shows(add, {QStringLiteral(".."), QStringLiteral("Disc 1"), QStringLiteral("Disc 2")}))
            << add.lw_Data->entryNames().join(QLatin1Char(',')).toStdString();
        openRow(add, QStringLiteral("Disc 1"));
        const QString name = QStringLiteral("holiday memories from the seaside.wav");
        EXPECT_TRUE(shows(add, {QStringLiteral(".."), name}))
            << add.lw_Data->entryNames().join(QLatin1Char(',')).toStdString();
        auto *view = add.lw_Data->findChild<QTreeView *>(QStringLiteral("lw_DataDetails"));
        // The name column takes at least half the width of the list and is wide enough for the
        // longest name.
        EXPECT_GE(view->header()->sectionSize(0), view->viewport()->width() / 2);
        EXPECT_GE(view->header()->sectionSize(0), add.fontMetrics().horizontalAdvance(name));
        add.lw_Data->selectNames({name});
        // The adding dialog runs for real when Add is clicked inside the add dialog.
        Seam::Script::runDialog(QStringLiteral("frm_Progress"));
        QTest::mouseClick(add.btn_Add, Qt::LeftButton);
        // Up again, as far as the folder it started from.
        openRow(add, QStringLiteral(".."));
        EXPECT_TRUE(shows(add, {QStringLiteral(".."), QStringLiteral("Disc 1"), QStringLiteral("Disc 2")}));
        // The track is already on the list, so closing the dialog keeps it.
        add.reject();
    });
    // The click opens the add dialog, which the callback above answers.
    QTest::mouseClick(w.btn_Add, Qt::LeftButton);
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 1);
    QStringList row;
    for (int column = 0; column < w.lw_Files->columnCount(); ++column)
        row << w.lw_Files->topLevelItem(0)->text(column);
    // The row's columns are joined, since the test only needs the track's name shown somewhere in
    // the row.
    EXPECT_TRUE(row.join(QLatin1Char('|')).contains(QStringLiteral("holiday memories from the seaside")))
        << row.join(QLatin1Char('|')).toStdString();
}

// A stop asked for by the system while one of the window's dialogs or
// questions is open closes it unanswered, whatever its buttons say, and
// then the window: the CD-Text, options, about and add dialogs, the adding
// dialog waiting for its OK after refused files, the question before an
// erase and the insert-disc dialog of a burn.
TEST_F(TunewrightTest, AStopClosesEveryDialogAndThenTheWindow)
{
    struct Case
    {
        const char *what;
        // The dialog run for real until it is closed; a message box when
        // empty, `box` a part of its text.
        QString dialog, box;
        std::function<void(Tfrm_Main &)> setUp;
        std::function<void(Tfrm_Main &)> open;
        // When the stop comes: by default once the prompt is on screen.
        std::function<bool()> ready = {};
    };
    const auto oneTrack = [this](Tfrm_Main &) { add({tone(QStringLiteral("one"), Wav)}); };
    // Looks among top-level windows for the visible adding dialog and reports whether its scan is
    // done.
    const auto waitingForOk = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<Tfrm_Progress *>(top); progress && progress->isVisible())
                return progress->btn_Cancel->property("tag").toInt() == 1;
        return false;
    };
    const Case cases[] = {
        {"the CD-Text dialog", QStringLiteral("frm_CDText"), {}, oneTrack,
         [](Tfrm_Main &w) {
             w.lw_Files->topLevelItem(0)->setSelected(true);
             w.btn_EditClick();
         }},
        {"the options", QStringLiteral("frm_Options"), {}, {}, [](Tfrm_Main &w) { w.Options1Click(); }},
        {"the about dialog", QStringLiteral("frm_About"), {}, {}, [](Tfrm_Main &w) { w.About1Click(); }},
        {"the add dialog", QStringLiteral("frm_Add"), {}, {}, [](Tfrm_Main &w) { w.btn_AddClick(); }},
        {"the adding dialog waiting for its OK", QStringLiteral("frm_Progress"), {}, {},
         [this](Tfrm_Main &w) {
             // A file of 'z' bytes is refused, which leaves the dialog waiting for its OK.
             w.drop_List->Files = {TestFiles::makeFile(source.filePath(QStringLiteral("broken.wav")), 3000, 'z')};
             w.AddTracks();
         },
         waitingForOk},
        {"the question before an erase", {}, QStringLiteral("will be erased."),
         [this](Tfrm_Main &) {
             // A rewritable CD with one session is inserted, so erase has data to warn about.
             auto used = corvanth::engine::MediumState::blank(int(corvanth::engine::MediumCode::CD_RW));
             used.addSession(100, true, false);
             // Without the disc there would be no question to close.
             ASSERT_TRUE(recorder().insertMedium(used).ok());
         },
         [](Tfrm_Main &w) { w.btn_EraseClick(); }},
        {"the insert-disc dialog of a burn", QStringLiteral("frm_Insert"), {}, oneTrack,
         [](Tfrm_Main &w) { w.BurnCompilation1Click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Scripted answers are cleared each pass, so one case's answers do not reach the next.
        Seam::Script::reset();
        LetDriveDialogsRun();
        // Each pass starts with no disc in the recorder; only the erase case inserts one.
        ASSERT_TRUE(recorder().removeMedium().ok());
        Tfrm_Main &w = start();
        if (c.setUp)
            c.setUp(w);
        // An empty dialog name means a message box, left open by a part of its text.
        if (c.dialog.isEmpty())
            Seam::Script::leaveMessageOpen(c.box);
        else
            Seam::Script::runDialog(c.dialog);
        const StopWithPromptOpen::Outcome stop = StopWithPromptOpen::Run(
            c.ready ? c.ready : StopWithPromptOpen::Shown(c.dialog), [&w] { w.AudioRoad->Stop(); }, [&] { c.open(w); });
        // After the stop every dialog and then the window must be closed.
        StopWithPromptOpen::ExpectAllClosed(stop, window);
    }
}
