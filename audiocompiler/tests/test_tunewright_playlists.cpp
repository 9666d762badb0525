// Playlists and CUE sheets in the audio CD window: real-world forms loaded
// through Open and the drop, their texts laid over the rows made from their
// own files, saved track lists loaded back equal; and playback from the
// list (silent here: the tests have no sound device).
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "audiocompiler/adding/tfrm_progress.h"
#include "audiocompiler/tests/tunewrightfixture.h"
#include "engine/audio/tests/countingdecoder.h"

using Seam::Script::answerDialog;
using Seam::Script::answerFileDialog;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

namespace {

// Fixture for the playlist and cue sheet tests; it builds on TunewrightTest for the window, the
// tone files in the source folder and the scripted dialog answers, and adds a file writer, a
// helper for loads that refuse files, and a row reader that turns the track list into comparable
// values.
class TunewrightPlaylists : public TunewrightTest {
protected:
    // Writes the bytes at a path relative to the source folder and returns the full path, so
    // sheets and playlists sit beside the tone files they name by relative paths.
    QString writeFile(const QString &rel, const QByteArray &bytes)
    {
        return TestFiles::writeFile(source.filePath(rel), bytes);
    }

    // The adding dialog of a load that refuses files waits for its OK.
    void confirmRefusals()
    {
        // The answer is queued before the load that opens the dialog, because the dialog runs
        // modally inside that load.
        answerDialog(QStringLiteral("frm_Progress"), [](QDialog &d) {
            auto &dialog = static_cast<Tfrm_Progress &>(d);
            // Polls for up to 20 seconds until the button's tag property reads 1, and clicks only
            // then; a click before that would land while the dialog is still adding.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.btn_Cancel->property("tag").toInt() == 1; }, 20000));
            QTest::mouseClick(dialog.btn_Cancel, Qt::LeftButton);
        });
    }

    // One track row reduced to the four values the tests compare: the source path, performer and
    // title texts, and the whole seconds kept for the row.
    struct Row {
        QString source, performer, title;
        long long seconds;
        // The defaulted equality lets EXPECT_EQ compare whole lists of rows field by field.
        bool operator==(const Row &) const = default;
        // GoogleTest calls PrintTo when an expectation fails, so a failing list is shown as
        // readable rows rather than bytes.
        friend void PrintTo(const Row &r, std::ostream *os)
        {
            *os << "{" << r.source.toStdString() << " | " << r.performer.toStdString() << " | "
                << r.title.toStdString() << " | " << r.seconds << "}";
        }
    };
    // Reads the top-level items of lw_Files in display order, one Row each, so list comparisons
    // also check the order of the tracks.
    QList<Row> rows() const
    {
        QList<Row> r;
        for (int i = 0; i < window->lw_Files->topLevelItemCount(); ++i)
            r.append({text(i, TrackRow::Source), text(i, TrackRow::Performer), text(i, TrackRow::Title),
                      TrackRow::seconds(row(i), TrackRow::Seconds)});
        return r;
    }
};

} // namespace

TEST_F(TunewrightPlaylists, OpenM3uPairsEachDescriptionWithItsOwnFile)
{
    Tfrm_Main &w = start();
    // Tag A and Tag Artist are set in the file; the list's EXTINF text must take their place for
    // this row.
    const QString a = tone(QStringLiteral("a"), Wav, 1.5, QStringLiteral("Tag A"), QStringLiteral("Tag Artist"));
    QDir(source.path()).mkdir(QStringLiteral("sub"));
    const QString b = tone(QStringLiteral("sub/b"), Flac, 2.5, QStringLiteral("Tag B"));
    const QString u = tone(QStringLiteral("Ünï ☃"), Mp3, 1.5);
    // A file of 3000 'z' bytes with a .wav name, which the adding dialog refuses, producing the
    // first load note.
    const QString broken = TestFiles::makeFile(source.filePath(QStringLiteral("broken.wav")), 3000, 'z');
    // Mixes CRLF line ends, a backslashed Windows path, a UTF-8 name with non-ASCII letters and an
    // entry with no EXTINF line; the EXTINF lines hold "Performer - Title", which is split at " -
    // " into the two columns.
    const QString list = writeFile(QStringLiteral("lists/mix.m3u"),
                                   "#EXTM3U\r\n"
                                   "#EXTINF:1,Artist - Song\r\n"
                                   "../a.wav\r\n"
                                   "#EXTINF:2,Broken - Never shown\r\n"
                                   "../broken.wav\r\n"
                                   "..\\sub\\b.flac\r\n"
                                   "#EXTINF:1,Björk - Jóga\r\n"
                                   + QStringLiteral("../Ünï ☃.mp3").toUtf8() + "\r\n"
                                   "#EXTINF:1,Missing - Gone\r\n"
                                   "missing.wav\r\n");
    // A row present before Open, used to show that Open replaces the list rather than appending to
    // it.
    add({tone(QStringLiteral("old"), Wav)});

    // The dialog answers are queued in the order the load raises them: file dialog, then adding
    // dialog, then the box naming the missing file.
    answerFileDialog(QStringLiteral("dlg_Open_M3U"), {list});
    confirmRefusals();
    // The missing entry is named once the list is loaded; it and the
    // refused one are kept for the burn's log.
    expectMessage(source.filePath(QStringLiteral("lists/missing.wav")), QMessageBox::Ok);
    // missing.wav is resolved against the list's own folder, lists/, which is why the expected
    // path includes it.
    w.OpenPlaylist1Click();
    // Two notes expected: the refused file first, from the adding dialog, and then the missing
    // entry; the join prints them all if the count differs.
    ASSERT_EQ(w.LoadNotes.size(), 2) << w.LoadNotes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w.LoadNotes[0].startsWith(list + QStringLiteral(": (Error ")));
    EXPECT_TRUE(w.LoadNotes[0].contains(QStringLiteral(") Cannot add track ") + broken + QStringLiteral(": ")));
    EXPECT_EQ(w.LoadNotes[1], list + QStringLiteral(": missing, not added: ") + source.filePath(QStringLiteral("lists/missing.wav")));

    // Open starts a new list; the refused file's description went nowhere.
    EXPECT_EQ(rows(), (QList<Row>{{a, QStringLiteral("Artist"), QStringLiteral("Song"), 1},
                                  {b, QString(), QStringLiteral("Tag B"), 2},
                                  {u, QStringLiteral("Björk"), QStringLiteral("Jóga"), 1}}));
    // Labels number the rows in order and join performer and title with " - ", falling back to the
    // title alone when there is no performer, as for Tag B.
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("01. Artist - Song"), QStringLiteral("02. Tag B"),
                                     QStringLiteral("03. Björk - Jóga")}));
}

TEST_F(TunewrightPlaylists, DroppedPlsLeavesTheRowsBeforeItAlone)
{
    Tfrm_Main &w = start();
    // Three tagged files in three formats; the list will set the second and third titles but leave
    // the first row untouched.
    const QString first = tone(QStringLiteral("first"), Wav, 1.5, QStringLiteral("First tag"));
    const QString second = tone(QStringLiteral("second"), Vorbis, 1.5, QStringLiteral("Second tag"));
    const QString third = tone(QStringLiteral("third"), Mp3, 1.5, QStringLiteral("Third tag"));
    add({first});
    // Entries are numbered, so Title2 belongs to File2 even though File1 is missing; File3 uses an
    // absolute path and has no Title3.
    const QString list = writeFile(QStringLiteral("list.pls"),
                                   "[playlist]\r\nFile1=gone.wav\r\nTitle1=Gone\r\n"
                                   "File2=second.ogg\r\nTitle2=Second from the list\r\nLength2=1\r\n"
                                   "File3=" + third.toUtf8() + "\r\n"
                                   "NumberOfEntries=3\r\nVersion=2\r\n");
    // The adding dialog runs on its own here, and the box for the missing gone.wav is answered
    // with OK.
    runDialog(QStringLiteral("frm_Progress"));
    expectMessage(source.filePath(QStringLiteral("gone.wav")), QMessageBox::Ok);
    // A drop is simulated by filling the drop target's file list and calling its handler directly.
    w.drop_List->Files = {list};
    w.drop_ListDrop();
    // The missing first entry does not shift the titles; the third has none
    // in the list, which clears its tag's.
    EXPECT_EQ(rows(), (QList<Row>{{first, QString(), QStringLiteral("First tag"), 1},
                                  {second, QString(), QStringLiteral("Second from the list"), 1},
                                  {third, QString(), QString(), 1}}));
    // The row added before the drop keeps its tag title and its number 01.
    EXPECT_EQ(labels()[0], QStringLiteral("01. First tag"));
}

TEST_F(TunewrightPlaylists, CueSheetsGiveOneRowPerTrackAndTheDiscTexts)
{
    // Pause=2 asks for a two-second pause between tracks; the sheet's timing must override it.
    writeSettings("[Corvanth]\nEject=0\nPause=2\n");
    Tfrm_Main &w = start();
    const QString album = tone(QStringLiteral("Album"), Flac, 5.5);
    // One FLAC cut into three tracks by INDEX times in minutes:seconds:frames at 75 frames a
    // second; the quoted TITLE "Live TITLE" checks that a keyword inside quotes is read as text.
    const QString eac = writeFile(QStringLiteral("album.cue"),
                                  "REM GENRE Rock\r\nREM DATE 2001\r\nREM DISCID 0A00B102\r\n"
                                  "REM COMMENT \"ExactAudioCopy v1.6\"\r\nCATALOG 0724384260927\r\n"
                                  "PERFORMER \"The Band\"\r\nTITLE \"Live TITLE\"\r\nFILE \"Album.flac\" WAVE\r\n"
                                  "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    PERFORMER \"The Band\"\r\n"
                                  "    FLAGS DCP\r\n    ISRC GBAYE0100001\r\n    INDEX 01 00:00:00\r\n"
                                  "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    PERFORMER \"Guest\"\r\n"
                                  "    ISRC GBAYE0100002\r\n    INDEX 00 00:01:00\r\n    INDEX 01 00:01:30\r\n"
                                  "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    SONGWRITER \"Writer\"\r\n"
                                  "    INDEX 01 00:03:00\r\n");
    // Queues the file dialog answer and lets the adding dialog run, then Open loads the sheet.
    answerFileDialog(QStringLiteral("dlg_Open_M3U"), {eac});
    runDialog(QStringLiteral("frm_Progress"));
    w.OpenPlaylist1Click();
    // Each TRACK is its stretch of the file: the first to the second's
    // INDEX 00, the second from its INDEX 00, the last to the file's end.
    EXPECT_EQ(rows(), (QList<Row>{{album, QStringLiteral("The Band"), QStringLiteral("One"), 1},
                                  {album, QStringLiteral("Guest"), QStringLiteral("Two"), 2},
                                  {album, QString(), QStringLiteral("Three"), 2}}));
    using R = TrackRow::Region;
    // Track 1 runs from frame 0 for 75 frames, up to track 2's INDEX 00 at 00:01:00, which is
    // frame 75.
    EXPECT_EQ(TrackRow::region(row(0)), (R{0, 0, 75}));
    // Track 2 starts at its INDEX 00 (frame 75); INDEX 01 at 00:01:30 is frame 105, 30 frames
    // later, and the track runs 120 frames to track 3 at 00:03:00, frame 225.
    EXPECT_EQ(TrackRow::region(row(1)), (R{75, 30, 120}));
    // The last track starts at frame 225 and its length of -1 stands for the rest of the file.
    EXPECT_EQ(TrackRow::region(row(2)), (R{225, 0, -1}));
    EXPECT_EQ(text(0, TrackRow::Isrc), QStringLiteral("GBAYE0100001"));
    EXPECT_EQ(text(1, TrackRow::Isrc), QStringLiteral("GBAYE0100002"));
    EXPECT_EQ(text(2, TrackRow::Songwriter), QStringLiteral("Writer"));
    // The album's own gaps and no pause of the program's (Pause=2): the
    // sheet times the disc, as the image burner burns it.
    EXPECT_EQ((QStringList{text(0, TrackRow::Pause), text(1, TrackRow::Pause), text(2, TrackRow::Pause)}),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("01. The Band - One"), QStringLiteral("02. Guest - Two"),
                                     QStringLiteral("03. Three")}));
    // The disc-level PERFORMER, TITLE and CATALOG become the compilation's own texts; the 13-digit
    // catalog number is kept as the EAN.
    EXPECT_EQ(w.str_Performer, QStringLiteral("The Band"));
    EXPECT_EQ(w.str_Title, QStringLiteral("Live TITLE"));
    EXPECT_EQ(w.str_EAN, QStringLiteral("0724384260927"));

    // A sheet of files, dropped: a FILE with one TRACK is that whole file;
    // its CD-Text file is no FILE, and the disc's performer, which the sheet
    // does not name, stays.
    const QString t1 = tone(QStringLiteral("t1"), Wav, 1.5, QStringLiteral("Tag 1"));
    const QString t3 = tone(QStringLiteral("t3"), Wav, 1.5, QStringLiteral("Tag 3"), QStringLiteral("Tag Artist"));
    // LF line ends only; CDTEXTFILE must not count as a FILE, and t3's empty TITLE must leave its
    // tags in place, unlike a PLS entry with no title.
    const QString files = writeFile(QStringLiteral("files.cue"),
                                    "CDTEXTFILE \"files.cdt\"\nTITLE \"Files\"\n"
                                    "FILE \"t1.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"A FILE named TITLE\"\n"
                                    "    INDEX 01 00:00:00\n"
                                    "FILE \"t3.wav\" WAVE\n  TRACK 02 AUDIO\n    TITLE \"\"\n    INDEX 01 00:00:00\n");
    runDialog(QStringLiteral("frm_Progress"));
    w.drop_List->Files = {files};
    w.drop_ListDrop();
    // The first sheet's three rows stay, so only the two new rows from index 3 on are compared.
    EXPECT_EQ(rows().mid(3), (QList<Row>{{t1, QString(), QStringLiteral("A FILE named TITLE"), 1},
                                         {t3, QStringLiteral("Tag Artist"), QStringLiteral("Tag 3"), 1}}));
    // A FILE holding a single TRACK from 00:00:00 gives the row no region and no gap, so it plays
    // and burns as the whole file.
    EXPECT_FALSE(TrackRow::region(row(3)));
    EXPECT_FALSE(TrackRow::gap(row(3)));
    EXPECT_EQ(text(3, TrackRow::Pause), QStringLiteral("0")) << "a sheet without gaps asks for none";
    // The second sheet's TITLE replaces the disc title, while the disc performer from the first
    // sheet stays because this sheet names none.
    EXPECT_EQ(w.str_Title, QStringLiteral("Files"));
    EXPECT_EQ(w.str_Performer, QStringLiteral("The Band"));

}

// A sheet that cuts one file into many tracks measures the file once when
// it loads, not once per track, even a file whose container announces no
// length (a FLAC written to a pipe), which must be decoded to be measured.
TEST_F(TunewrightPlaylists, ASheetOfManyTracksMeasuresItsFileOnce)
{
    Tfrm_Main &w = start();
    // Writing FLAC to a pipe leaves its header without a total length, so the loader has to decode
    // the file to learn how long it is.
    const QString album = source.filePath(QStringLiteral("piped.flac"));
    // Requires ffmpeg on the path; its lavfi source makes a 12.5-second 440 Hz stereo sine written
    // to standard output.
    QProcess p;
    p.setStandardOutputFile(album);
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=f=440:d=12.5"), QStringLiteral("-ac"), QStringLiteral("2"),
                                       QStringLiteral("-f"), QStringLiteral("flac"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    // Twelve tracks starting at 0, 1, up to 11 seconds, so the last one covers from 11 s to the
    // end at 12.5 s.
    constexpr int kTracks = 12;
    // The track number is padded to two digits; the second placeholder fills the seconds field of
    // the INDEX time.
    QByteArray text = "FILE \"piped.flac\" WAVE\n";
    for (int t = 0; t < kTracks; ++t)
        text += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 00:%2:00\n")
                    .arg(t + 1, 2, 10, QLatin1Char('0'))
                    .arg(t, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    const QString sheet = writeFile(QStringLiteral("piped.cue"), text);
    // 12.5 seconds at 44100 Hz is 551250 sample frames, the amount one full decode of the file
    // yields.
    const qint64 fileFrames = qint64(12.5 * 44100);

    // Counts the frames decoded while it is alive, so every decode made during the load below is
    // included.
    AudioTest::CountedDecoding counted;
    answerFileDialog(QStringLiteral("dlg_Open_M3U"), {sheet});
    runDialog(QStringLiteral("frm_Progress"));
    w.OpenPlaylist1Click();
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), kTracks);
    // The last track covers 11 s to 12.5 s and is kept as 1 second, which needs the file's full
    // length to be known.
    EXPECT_EQ(TrackRow::seconds(row(kTracks - 1), TrackRow::Seconds), 1) << "the last to the file's end";
    // At least one full decode: 551250 frames or more.
    EXPECT_GE(counted.frames(), fileFrames) << "a file that announces no length is decoded to measure it";
    // The 2% margin allows 11025 extra frames; a second full decode would add 551250 and fail
    // this.
    EXPECT_LE(counted.frames(), fileFrames + fileFrames / 50) << "measured once, not once per track";
}

// A sheet that cannot be used loads nothing and says why: its path, the
// line and the reason. Opened, it leaves the list empty, and says so.
TEST_F(TunewrightPlaylists, UnusableSheetsSayWhereAndWhy)
{
    Tfrm_Main &w = start();
    tone(QStringLiteral("t1"), Wav, 1.5);
    // Each case pairs a sheet name and its text with the reason expected in the box; the reason
    // text carries the sheet line number where one applies.
    const struct {
        const char *name;
        QByteArray text; // none: the sheet is not there
        QString why;
    } cases[] = {
        {"bad.cue", "FILE \"t1.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:99\n",
         QStringLiteral("Cue sheet line 3: malformed INDEX")},
        {"nofile.cue", "FILE \"t1.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nFILE \"t2.wav\" WAVE\n"
                       "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
         QStringLiteral("Cue sheet line 4: the file ") + source.filePath(QStringLiteral("t2.wav")) + QStringLiteral(" is missing")},
        {"noindex.cue", "FILE \"t1.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n", QStringLiteral("Cue sheet line 2: track 1 has no INDEX 01")},
        {"nothere.cue", {}, QStringLiteral("No such file")},
        {"order.cue", "FILE \"t1.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:20\n  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n",
         QStringLiteral("Cue sheet line 5: indexes out of order: 00:00:10 comes after 00:00:20 on line 3")},
        {"folder.cue", "FILE \"dir.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
         QStringLiteral("Cue sheet line 1: ") + source.filePath(QStringLiteral("dir.wav")) + QStringLiteral(" is a folder, not a file")},
    };
    // Creates a folder named dir.wav so that the folder case's FILE line points at a directory.
    ASSERT_TRUE(QDir().mkpath(source.filePath(QStringLiteral("dir.wav"))));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A null text leaves the file unwritten, giving the nothere.cue case; the literal texts of
        // the other cases are never null.
        const QString sheet = c.text.isNull() ? source.filePath(QString::fromLatin1(c.name))
                                              : writeFile(QString::fromLatin1(c.name), c.text);
        expectMessage(c.why, QMessageBox::Ok);
        w.drop_List->Files = {sheet};
        w.drop_ListDrop();
        EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
        // The last box shown must also name the sheet's path, so the reason alone is not enough.
        ASSERT_FALSE(Seam::Script::messages().empty());
        EXPECT_TRUE(Seam::Script::messages().back().text.contains(sheet)) << Seam::Script::messages().back().text.toStdString();

        // The same sheet is then opened through the menu, which must show the same reason and
        // leave the list empty.
        answerFileDialog(QStringLiteral("dlg_Open_M3U"), {sheet});
        expectMessage(c.why, QMessageBox::Ok);
        w.OpenPlaylist1Click();
        EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
    }
}

// One sheet as rippers on Windows and old Macs write it, naming its file in
// a folder with a backslash: in UTF-16, with CR line ends or in ISO 8859-1,
// it gives the same row and texts.
TEST_F(TunewrightPlaylists, SheetsWrittenOnOtherSystemsLoadAlike)
{
    Tfrm_Main &w = start();
    // The track lives in a subfolder so the sheet has to name it with a backslash, as Windows
    // rippers do.
    ASSERT_TRUE(QDir().mkpath(source.filePath(QStringLiteral("CD1"))));
    const QString track = tone(QStringLiteral("CD1/01"), Wav, 1.5, QStringLiteral("Tag"));
    // Every letter of both titles is in ISO 8859-1, so the Latin-1 case can encode them without
    // loss.
    const QString title = QStringLiteral("Café Crème"), trackTitle = QStringLiteral("Débût Äußerst");
    // Builds the same sheet with a chosen line end; %3 stands for it so each case varies only
    // that.
    auto sheet = [&](const QString &eol) {
        return QStringLiteral("TITLE \"%1\"%3FILE \"CD1\\01.wav\" WAVE%3  TRACK 01 AUDIO%3    TITLE \"%2\"%3"
                              "    INDEX 01 00:00:00%3").arg(title, trackTitle, eol);
    };
    const QString crlf = sheet(QStringLiteral("\r\n"));
    // Three encodings of the same sheet: UTF-16 behind an FF FE byte order mark with two bytes per
    // code unit, UTF-8 with lone CR line ends, and Latin-1 with CRLF.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"utf16.cue", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(crlf.utf16()), crlf.size() * 2)},
        {"mac.cue", sheet(QStringLiteral("\r")).toUtf8()},
        {"latin1.cue", crlf.toLatin1()},
    };
    // Each case starts by clearing str_Title, so a title left over from the case before cannot
    // pass the title check.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Open replaces the list, so each case's rows are compared against the single expected
        // row.
        w.str_Title.clear();
        answerFileDialog(QStringLiteral("dlg_Open_M3U"), {writeFile(QString::fromLatin1(c.name), c.bytes)});
        runDialog(QStringLiteral("frm_Progress"));
        w.OpenPlaylist1Click();
        EXPECT_EQ(rows(), (QList<Row>{{track, QString(), trackTitle, 1}}));
        EXPECT_EQ(w.str_Title, title);
    }
}

// Sheets as hand-written and older rippers make them: a flawed text line
// costs that line only, and the loads keep its name for the burn's log.
TEST_F(TunewrightPlaylists, FlawedTextLinesOfASheetAreSkippedAndNamed)
{
    Tfrm_Main &w = start();
    const QString album = tone(QStringLiteral("Album"), Wav, 4.0);
    const QString sheet = writeFile(QStringLiteral("old.cue"),
                                    "\xEF\xBB\xBFREM COMMENT \"ExactAudioCopy v0.99pb5\r\n"
                                    "TITLE Plain Disc\r\nCATALOG 123456789012\r\nperformer \"Lower Case\"\r\n"
                                    "DISCNUMBER 1\r\nFILE \"Album.wav\" WAVE\r\n"
                                    "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    ISRC 12\r\n    INDEX 01 00:00:00\r\n"
                                    "  TRACK 02 AUDIO\r\n    TITLE Two words\r\n    INDEX 01 00:02:00\r\n");
    answerFileDialog(QStringLiteral("dlg_Open_M3U"), {sheet});
    runDialog(QStringLiteral("frm_Progress"));
    w.OpenPlaylist1Click();
    // Both TRACKs load despite the flawed lines; track 2 starts at 2 s of the 4-second file.
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 2);
    EXPECT_EQ(text(0, TrackRow::Title), QStringLiteral("One"));
    EXPECT_EQ(text(0, TrackRow::Isrc), QString());
    EXPECT_EQ(w.str_Performer, QStringLiteral("Lower Case"));
    EXPECT_EQ(w.str_Title, QString());
    // The catalogue number has 12 digits, one short of the 13 required, so no EAN is set.
    EXPECT_EQ(w.str_EAN, QString());
    // Each note is the sheet's path, the line number and the reason, in the order of the lines.
    const QString at = sheet + QStringLiteral(": Cue sheet line ");
    EXPECT_EQ(w.LoadNotes, (QStringList{at + QStringLiteral("2 skipped: TITLE needs one text, quoted when it has blanks"),
                                        at + QStringLiteral("3 skipped: the catalogue number must have 13 digits"),
                                        at + QStringLiteral("5 skipped: unknown command DISCNUMBER"),
                                        at + QStringLiteral("9 skipped: malformed ISRC 12"),
                                        at + QStringLiteral("12 skipped: TITLE needs one text, quoted when it has blanks")}));
}

// A TRACK of a sheet this program does not burn (raw audio of a BINARY
// file) is told as a playlist's missing entry is: the box names it, the
// sheet's other tracks load with their own texts, and the burn's log will
// name it, sending the sheet on to the image burner.
TEST_F(TunewrightPlaylists, TracksOfASheetLeftOutAreNamedAndTheRestLoaded)
{
    Tfrm_Main &w = start();
    const QString t1 = tone(QStringLiteral("t1"), Wav, 1.5), t3 = tone(QStringLiteral("t3"), Wav, 2.5);
    // 150 sectors of 2352 bytes, the size of a raw CD audio sector, filled with 'r'.
    const QString raw = TestFiles::makeFile(source.filePath(QStringLiteral("raw.bin")), 2352 * 150, 'r');
    const QString sheet = writeFile(QStringLiteral("mixed.cue"),
                                    "FILE \"t1.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"First\"\r\n    INDEX 01 00:00:00\r\n"
                                    "FILE \"raw.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    TITLE \"Raw\"\r\n    INDEX 01 00:00:00\r\n"
                                    "FILE \"t3.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    TITLE \"Third\"\r\n    INDEX 01 00:00:00\r\n");
    // The note names the track, the sheet line of its FILE command and the BINARY file.
    const QString leftOut =
        QStringLiteral("Track 2 (cue sheet line 6): audio as raw sectors in the BINARY file ") + raw + QStringLiteral(", not an audio file");
    answerFileDialog(QStringLiteral("dlg_Open_M3U"), {sheet});
    runDialog(QStringLiteral("frm_Progress"));
    expectMessage(leftOut, QMessageBox::Ok);
    w.OpenPlaylist1Click();
    // Tracks 1 and 3 load with their sheet titles; track 2 is absent and no row shifts its text.
    EXPECT_EQ(rows(), (QList<Row>{{t1, QString(), QStringLiteral("First"), 1}, {t3, QString(), QStringLiteral("Third"), 2}}));
    // Two notes: the track left out, and the line sending the whole sheet to the image burner.
    EXPECT_EQ(w.LoadNotes.join(QLatin1Char('\n')).toStdString(),
              (sheet + QStringLiteral(": not added: ") + leftOut + QLatin1Char('\n') + sheet
               + QStringLiteral(": The image burner (kilnprint) burns BIN/CUE and mixed-mode sheets whole."))
                  .toStdString());
}

// A drop loads one playlist dropped alone, else a first sheet alone, else
// gives every path to the adding dialog, which takes neither folders nor
// playlists; a paste loads a first playlist also among other files.
TEST_F(TunewrightPlaylists, DropsAndPastesLoadAPlaylistOrSheetOnlyByTheirRules)
{
    Tfrm_Main &w = start();
    // A folder holding a tone, to show that a dropped folder adds nothing.
    const QString folder = source.filePath(QStringLiteral("folder"));
    QDir(source.path()).mkpath(QStringLiteral("folder"));
    tone(QStringLiteral("folder/inside"), Wav);
    const QString listed = tone(QStringLiteral("listed"), Wav, 1.5, QStringLiteral("Tag"));
    const QByteArray m3uText = "#EXTM3U\n#EXTINF:1,Björk - Jóga\n" + listed.toUtf8() + "\n";
    const QString m3u = writeFile(QStringLiteral("list.m3u"), m3uText);
    // The same M3U text under an upper-case .M3U8 name; the cases below expect it to load as no
    // playlist.
    const QString m3u8 = writeFile(QStringLiteral("list.M3U8"), m3uText);
    // Upper-case .PLS and mixed-case .Cue extensions check that the extension is matched without
    // regard to case.
    const QString pls = writeFile(QStringLiteral("list.PLS"),
                                  "[playlist]\nFile1=listed.wav\nTitle1=From the list\nNumberOfEntries=1\n");
    const QString cut = tone(QStringLiteral("cut"), Wav, 4.0);
    // Two tracks cut from one 4-second file, so a load shows the same source twice.
    const QString sheet = writeFile(QStringLiteral("cut.Cue"), "FILE \"cut.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                                               "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n");
    const QString single = tone(QStringLiteral("single"), Wav);

    // Each case names how the paths arrive, the sources expected in the list afterwards, and the
    // first row's title when any row is expected.
    enum How { Drop, Paste };
    const struct {
        const char *name;
        How how;
        QStringList paths;
        QStringList sources;
        QString firstTitle;
    } cases[] = {
        {"dropped m3u", Drop, {m3u}, {listed}, QStringLiteral("Jóga")},
        {"dropped pls", Drop, {pls}, {listed}, QStringLiteral("From the list")},
        {"dropped m3u8", Drop, {m3u8}, {}, {}},
        {"dropped folder", Drop, {folder}, {}, {}},
        {"dropped pls with a track", Drop, {pls, single}, {single}, {}},
        {"dropped sheet with a track", Drop, {sheet, single}, {cut, cut}, {}},
        {"dropped track with a sheet", Drop, {single, sheet}, {single}, {}},
        {"pasted pls with a track", Paste, {pls, single}, {listed}, QStringLiteral("From the list")},
        {"pasted m3u8 with a track", Paste, {m3u8, single}, {single}, {}},
        {"pasted sheet with a track", Paste, {sheet, single}, {cut, cut}, {}},
        {"pasted track with a playlist", Paste, {single, m3u}, {single}, {}},
    };
    // Every case expects no message box, so any refusal or error shown would fail the case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rows so each case starts from an empty list.
        w.lw_Files->clear();
        runDialog(QStringLiteral("frm_Progress"));
        if (c.how == Drop) {
            w.drop_List->Files = c.paths;
            w.drop_ListDrop();
        } else {
            // The clipboard takes ownership of the QMimeData, so it is not deleted here.
            auto *data = new QMimeData;
            QList<QUrl> urls;
            for (const QString &path : c.paths)
                urls << QUrl::fromLocalFile(path);
            data->setUrls(urls);
            // The paths are put on the clipboard as local file URLs, the form a file manager
            // copies.
            QApplication::clipboard()->setMimeData(data);
            w.Paste1Click();
        }
        // Collects the source column of every row to compare against the case's expected list.
        QStringList sources;
        for (int i = 0; i < w.lw_Files->topLevelItemCount(); ++i)
            sources << text(i, TrackRow::Source);
        EXPECT_EQ(sources, c.sources);
        // The title is compared only when rows exist; in the sheet cases the first title is empty,
        // since the sheet has no TITLE and the tone carries no tag.
        if (!sources.isEmpty()) {
            EXPECT_EQ(text(0, TrackRow::Title), c.firstTitle);
        }
        EXPECT_TRUE(Seam::Script::messages().empty());
    }
}

// A playlist names whole files: saving tracks cut from an album's file by
// its sheet asks first, since the list would come back as whole albums.
TEST_F(TunewrightPlaylists, SavingTracksCutFromAFileAsksFirst)
{
    Tfrm_Main &w = start();
    // A 4-second file cut at 2 s into two tracks by the sheet.
    tone(QStringLiteral("Album"), Wav, 4.0);
    const QString sheet = writeFile(QStringLiteral("album.cue"),
                                    "FILE \"Album.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                    "  TRACK 02 AUDIO\r\n    INDEX 01 00:02:00\r\n");
    answerFileDialog(QStringLiteral("dlg_Open_M3U"), {sheet});
    runDialog(QStringLiteral("frm_Progress"));
    w.OpenPlaylist1Click();
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 2);
    // Row 1 has a region, the condition that makes the save ask first.
    ASSERT_TRUE(TrackRow::region(row(1)));

    const QString list = source.filePath(QStringLiteral("cut.m3u"));
    // Answering No cancels the save: it returns false and no file is written.
    expectMessage(QStringLiteral("names whole files only"), QMessageBox::No);
    EXPECT_FALSE(w.SavePlaylist());
    EXPECT_FALSE(QFileInfo::exists(list));

    // Answering Yes goes on to the save dialog and writes the list naming the whole file.
    expectMessage(QStringLiteral("names whole files only"), QMessageBox::Yes);
    answerFileDialog(QStringLiteral("dlg_Save_M3U"), {list});
    EXPECT_TRUE(w.SavePlaylist());
    EXPECT_TRUE(QFileInfo(list).isFile());
}

TEST_F(TunewrightPlaylists, SavedTrackListsOpenBackEqual)
{
    Tfrm_Main &w = start();
    // A non-ASCII name with no tags, a tagged FLAC and an untagged MP3; the texts set below differ
    // from the files' tags.
    add({tone(QStringLiteral("Ünï ☃"), Wav, 2.5), tone(QStringLiteral("b"), Flac, 1.5, QStringLiteral("Tagged")),
         tone(QStringLiteral("c"), Mp3, 3.5)});
    TrackRow::setText(row(0), TrackRow::Performer, QStringLiteral("Björk"));
    TrackRow::setText(row(0), TrackRow::Title, QStringLiteral("Jóga - Live"));
    TrackRow::setText(row(2), TrackRow::Title, QStringLiteral("Only a title"));
    // Renumbers after the hand edits so the saved rows match what a reload produces.
    w.RenumberTracks();
    // Snapshot of the rows to compare each reloaded list against.
    const QList<Row> saved = rows();

    // Saves as M3U, as PLS, and under a name with no extension.
    for (const char *name : {"list.m3u", "list.pls", "noextension"}) {
        SCOPED_TRACE(name);
        const QString path = source.filePath(QString::fromLatin1(name));
        answerFileDialog(QStringLiteral("dlg_Save_M3U"), {path});
        w.SavePlaylist1Click();
        // A name typed without an extension is saved with .pls appended.
        const QString written = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pls") : path;
        ASSERT_TRUE(QFileInfo(written).isFile());

        // New asks to save the current compilation; No discards it so the list is empty before the
        // reload.
        expectMessage(QStringLiteral("save your compilation"), QMessageBox::No);
        w.NewCompilation1Click();
        ASSERT_EQ(w.lw_Files->topLevelItemCount(), 0);
        answerFileDialog(QStringLiteral("dlg_Open_M3U"), {written});
        runDialog(QStringLiteral("frm_Progress"));
        w.OpenPlaylist1Click();
        // Only row 0 has a hand-set performer; the other rows' performers are empty either way.
        QList<Row> want = saved;
        // A PLS keeps no performers: the files' tags give them again.
        if (written.endsWith(QStringLiteral(".pls")))
            want[0].performer.clear();
        EXPECT_EQ(rows(), want);
    }

    // A name typed without extension takes the file type chosen in the
    // dialog.
    const struct {
        // Each entry is the filter chosen in the save dialog, the file it must produce, and that
        // file's expected first line.
        const char *type, *file, *firstLine;
    } typed[] = {{"M3U Playlist (*.m3u)", "typed-m3u.m3u", "#EXTM3U"}, {"PLS Playlist (*.pls)", "typed-pls.pls", "[playlist]"}};
    for (const auto &t : typed) {
        // Takes the file name without its extension, the name typed into the dialog.
        const QString name = QString::fromLatin1(t.file).section(QLatin1Char('.'), 0, 0);
        // Answers with the bare name and the chosen filter, so the extension has to come from the
        // filter.
        Seam::Script::answerSaveDialog(QStringLiteral("dlg_Save_M3U"), source.filePath(name), QString::fromLatin1(t.type));
        w.SavePlaylist1Click();
        QFile saved(source.filePath(QString::fromLatin1(t.file)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << t.file;
        EXPECT_EQ(saved.readLine().trimmed(), QByteArray(t.firstLine)) << t.file;
        // No file may be written under the bare name without an extension.
        EXPECT_FALSE(QFileInfo::exists(source.filePath(name))) << t.file;
    }

    // A save that cannot be written says why.
    answerFileDialog(QStringLiteral("dlg_Save_M3U"), {source.filePath(QStringLiteral("no/such/list.m3u"))});
    // The folder no/such does not exist, so the write fails and the box names the path.
    expectMessage(QStringLiteral("no/such"), QMessageBox::Ok);
    w.SavePlaylist1Click();
}

TEST_F(TunewrightPlaylists, PlayAndStopFromTheList)
{
    Tfrm_Main &w = start();
    // A 20-second tone stays playing throughout the checks; the 0.5-second one is used to see
    // playback end by itself.
    add({tone(QStringLiteral("long"), Wav, 20), tone(QStringLiteral("short"), Wav, 0.5)});
    w.btn_PlayClick();
    // With no row selected, Play starts nothing.
    EXPECT_FALSE(w.sdk_Burner->AudioPlaying()) << "nothing selected, nothing played";

    // A double-click plays the selected row and a second one stops it.
    select({0});
    w.lw_FilesDblClick();
    EXPECT_TRUE(w.sdk_Burner->AudioPlaying());
    w.lw_FilesDblClick();
    EXPECT_FALSE(w.sdk_Burner->AudioPlaying()) << "a second double-click stops";
    w.btn_PlayClick();
    EXPECT_TRUE(w.sdk_Burner->AudioPlaying());
    w.btn_StopClick();
    EXPECT_FALSE(w.sdk_Burner->AudioPlaying());

    // The short one plays to its end by itself.
    select({1});
    w.btn_PlayClick();
    EXPECT_TRUE(w.sdk_Burner->AudioPlaying());
    // Waits up to 5 seconds for the half-second tone to end without Stop being pressed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.sdk_Burner->AudioPlaying(); }, 5000));
}
