// The disc information window's disc side: the tree, the facts and the
// summary for each kind of disc, checked as whole texts and against what
// vrecorder and an independent reader say about the same medium.
#include "platelorefixture.h"

#include <QPushButton>
#include <QRegularExpression>

#include "common/progresswheel/tprogresswheel.h"

using namespace corvanth::engine;

namespace {

// Splits an expected text at each newline into one item per line, the shape TreeLines and ListRows
// return; a trailing newline would add an empty last item, so the expected literals end without
// one.
QStringList Lines(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// The disc part of the summary: everything before the empty line.
QString DiscPart(const QString &summary)
{
    // indexOf gives -1 when the summary has no empty line, and left(-1) returns the whole string,
    // so a summary without a drive part is compared whole rather than cut to nothing.
    return summary.left(summary.indexOf(QStringLiteral("\n\n")));
}

// One run of sectors: the first sector and the length in sectors. The equality operator lets whole
// QList<DiscExtent> values be compared in EXPECT_EQ and printed side by side on failure.
struct DiscExtent
{
    qint64 start = 0;
    qint64 size = 0;
    bool operator==(const DiscExtent &o) const { return start == o.start && size == o.size; }
};

// "session N: LBA a, b sectors" / "track N: session s, LBA a, b sectors".
QList<DiscExtent> VrecorderExtents(const QString &info, const char *what)
{
    QList<DiscExtent> out;
    // The optional "session N, " group lets one pattern read both line kinds. The prefix `what` is
    // matched case-sensitively, so callers pass the lowercase word. With "session", a line such as
    // "track 2: session 2, LBA 514, ..." does not match, because a comma rather than a colon
    // follows the session number.
    const QRegularExpression re(QString::fromLatin1(what) + QStringLiteral(R"( \d+: (?:session \d+, )?LBA (\d+), (\d+) sectors)"));
    // globalMatch walks the matches in text order, so the list keeps vrecorder's order, session 1
    // first.
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1).toLongLong(), m.captured(2).toLongLong()});
    }
    return out;
}

// "Session 2: 1 MB, LBA: 1234" and "Track 2: ..." nodes of the tree, with
// the size in sectors taken from the engine (the node shows whole MB).
QList<qint64> TreeStarts(const QStringList &tree, const char *what)
{
    QList<qint64> out;
    // Anchored at the line start past any indentation, so nodes at every depth match. Only the LBA
    // is captured, because the MB figure is too coarse to compare. "  Session 2: 3 MB, LBA: 514"
    // gives 514; track lines also match, since nothing after the LBA is required.
    const QRegularExpression re(QStringLiteral(R"(^\s*)") + QString::fromLatin1(what) + QStringLiteral(R"( \d+: \d+ MB, LBA: (\d+))"));
    for (const QString &line : tree) {
        const auto m = re.match(line);
        // Lines of other shapes, such as the root or file-system children, are skipped, so the
        // result holds one start per matching node in tree order.
        if (m.hasMatch())
            out << m.captured(1).toLongLong();
    }
    return out;
}

// xorriso's table of contents of an image file: "ISO session : 1 , 0 , 1894s , LABEL".
QList<DiscExtent> XorrisoSessions(const QString &image)
{
    // xorriso's -toc on the image file lists each ISO session. The pattern reads the start and the
    // size, which carries an "s" for sectors, so "ISO session : 1 , 0 , 1894s" gives {0, 1894}.
    const QString toc = RunTool(QStringLiteral("xorriso"), {QStringLiteral("-indev"), image, QStringLiteral("-toc")});
    QList<DiscExtent> out;
    const QRegularExpression re(QStringLiteral(R"(ISO session\s*:\s*\d+\s*,\s*(\d+)\s*,\s*(\d+)s)"));
    for (auto it = re.globalMatch(toc); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1).toLongLong(), m.captured(2).toLongLong()});
    }
    return out;
}

// 382976 -> "382,976".
QString WithCommas(qint64 value)
{
    QString digits = QString::number(value);
    // Commas go in from the right every three digits, and inserting from the back keeps the
    // earlier positions valid. 4706074624 takes commas at 7, 4 and 1, giving 4,706,074,624; a
    // value of three or fewer digits comes back unchanged.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

} // namespace

// A blank CD-R shows only its root node, because it has no sessions to list.
TEST_F(PlateloreTest, BlankCDR)
{
    addDrive();
    insert(MediumState::blank(MediumCode::CD_R));
    Tfrm_Main &w = start();
    EXPECT_EQ(TreeLines(w.tv_Disc), QStringList({QStringLiteral("CD-R")}));
    // The disc was read through the drive, which was given back after.
    EXPECT_GT(corvanth::engine::DriveUse::drivesOpened(), 0u);
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
    // 737,277,952 bytes are 359,999 sectors of 2048 bytes, and 703 MB is that size in whole MB.
    // The info list ends with a Sessions row, while the summary checked next ends with the write
    // speed instead.
    EXPECT_EQ(ListRows(w.lw_Info), Lines("Disc type | CD-R\n"
                                     "Disc status | Empty disc\n"
                                     "Disc space | 703 MB (737,277,952 bytes)\n"
                                     "Used space | 0 MB (0 bytes)\n"
                                     "Free space | 703 MB (737,277,952 bytes)\n"
                                     "Sessions | 0"));
    EXPECT_EQ(DiscPart(summary(w)), QStringLiteral("CD-R\n"
                                                   "Disc type: CD-R\n"
                                                   "Disc status: Empty disc\n"
                                                   "Disc space: 703 MB (737,277,952 bytes)\n"
                                                   "Used space: 0 MB (0 bytes)\n"
                                                   "Free space: 703 MB (737,277,952 bytes)\n"
                                                   "Current write speed: 48x"));
    // Nothing is used, so the usage gauge stays at 0.
    EXPECT_EQ(w.prg_Data->Position(), 0);
}

// isoinfo's reading of the volume that starts at `start`: its volume space
// ends where the session ends.
qint64 IsoinfoVolumeEnd(const QString &image, qint64 start)
{
    // -N and -T both get the session's first sector, so isoinfo reads the volume descriptors of
    // that one session in the extracted image.
    const QString out = RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image,
                                                            QStringLiteral("-N"), QString::number(start),
                                                            QStringLiteral("-T"), QString::number(start)});
    const auto m = QRegularExpression(QStringLiteral(R"(Volume size is: (\d+))")).match(out);
    // A missing "Volume size is" line yields -1, which no start plus size can equal, so a failed
    // run shows up as a mismatch rather than passing.
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

TEST_F(PlateloreTest, ThreeSessionCD)
{
    addDrive();
    insert(MediumState::blank(MediumCode::CD_R));
    // Three sessions are burnt in turn onto one CD-R, and then a single window reads the result.
    burnSession({{QStringLiteral("ONE.BIN"), 1000000}});
    burnSession({{QStringLiteral("TWO.BIN"), 3000000}});
    burnSession({{QStringLiteral("THREE.BIN"), 500000}});
    Tfrm_Main &w = start();

    const QStringList tree = TreeLines(w.tv_Disc);
    // In the summary checked next, free space is disc space less used space: 737,277,952 −
    // 4,657,152 = 732,620,800 bytes.
    EXPECT_EQ(tree, Lines("CD-R\n"
                          "  Session 1: 1 MB, LBA: 0\n"
                          "    Track 1: 1 MB, LBA: 0, MODE1\n"
                          "      ISO9660 + Joliet\n"
                          "  Session 2: 3 MB, LBA: 514\n"
                          "    Track 2: 3 MB, LBA: 514, MODE1\n"
                          "      ISO9660 + Joliet\n"
                          "  Session 3: 1 MB, LBA: 2004\n"
                          "    Track 3: 1 MB, LBA: 2004, MODE1\n"
                          "      ISO9660 + Joliet"));
    // Used space is the sum of the sessions, not what the engine reports.
    EXPECT_EQ(DiscPart(summary(w)), QStringLiteral("CD-R\n"
                                                   " -Session 1: 1 MB, LBA: 0\n"
                                                   " --Track 1: 1 MB, LBA: 0, MODE1\n"
                                                   " ---ISO9660 + Joliet\n"
                                                   " -Session 2: 3 MB, LBA: 514\n"
                                                   " --Track 2: 3 MB, LBA: 514, MODE1\n"
                                                   " ---ISO9660 + Joliet\n"
                                                   " -Session 3: 1 MB, LBA: 2004\n"
                                                   " --Track 3: 1 MB, LBA: 2004, MODE1\n"
                                                   " ---ISO9660 + Joliet\n"
                                                   "Disc type: CD-R\n"
                                                   "Disc status: Incomplete disc\n"
                                                   "Disc space: 703 MB (737,277,952 bytes)\n"
                                                   "Used space: 4 MB (4,657,152 bytes)\n"
                                                   "Free space: 699 MB (732,620,800 bytes)\n"
                                                   "Current write speed: 48x"));
    // The info list's last row counts the three burns.
    EXPECT_EQ(ListRows(w.lw_Info).last(), QStringLiteral("Sessions | 3"));

    // The same extents as vrecorder reports, and as isoinfo finds the
    // volumes of the extracted disc.
    const QString info = vrecorder({QStringLiteral("info"), QStringLiteral("E")});
    const QList<DiscExtent> sessions = VrecorderExtents(info, "session");
    // ASSERT rather than EXPECT, because the indexing below needs three entries; on failure,
    // vrecorder's full output is printed.
    ASSERT_EQ(sessions.size(), 3) << info.toStdString();
    // The session LBAs in the tree must equal vrecorder's session starts, in order.
    EXPECT_EQ(TreeStarts(tree, "Session"), (QList<qint64>{sessions[0].start, sessions[1].start, sessions[2].start}));
    // Each session here holds one track, so the track starts and the session starts coincide.
    EXPECT_EQ(TreeStarts(tree, "Track"), TreeStarts(tree, "Session"));
    // For the same reason, vrecorder's track extents equal its session extents.
    EXPECT_EQ(VrecorderExtents(info, "track"), sessions);
    // Ties the summary's used bytes to vrecorder: 4,657,152 / 2048 = 2274 sectors across the three
    // sessions.
    EXPECT_EQ(sessions[0].size + sessions[1].size + sessions[2].size, 4657152 / 2048);
    const QString image = work.filePath(QStringLiteral("disc.iso"));
    // Writes the disc's sectors to an image file so that outside tools can read them.
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), image});
    // The volume of each session must report a size that reaches its own session's end. For
    // example, the session starting at 514 must end at 514 plus its size.
    for (const DiscExtent &s : sessions)
        EXPECT_EQ(IsoinfoVolumeEnd(image, s.start), s.start + s.size);
}

TEST_F(PlateloreTest, DvdWithIsoJolietAndUdf)
{
    addDrive();
    insert(MediumState::blank(MediumCode::DVD_R));
    // With both flags set, this burn gives a UDF and a Joliet file system in one session, and a
    // disc shown as complete with 0 MB free.
    burnSession({{QStringLiteral("MOVIE.BIN"), 5000000}, {QStringLiteral("NOTE.TXT"), 100}}, true, true);
    Tfrm_Main &w = start();
    const QStringList tree = TreeLines(w.tv_Disc);
    // UDF first, then ISO 9660 named with Joliet.
    EXPECT_EQ(tree, Lines("DVD-R\n"
                          "  Session 1: 6 MB, LBA: 0\n"
                          "    Track 1: 6 MB, LBA: 0, MODE1\n"
                          "      UDF\n"
                          "      ISO9660 + Joliet"));
    // 6,080,512 bytes are 2969 sectors, about 5.8 MB, shown as 6. A complete DVD-R reports no free
    // space.
    EXPECT_EQ(DiscPart(summary(w)), QStringLiteral("DVD-R\n"
                                                   " -Session 1: 6 MB, LBA: 0\n"
                                                   " --Track 1: 6 MB, LBA: 0, MODE1\n"
                                                   " ---UDF\n"
                                                   " ---ISO9660 + Joliet\n"
                                                   "Disc type: DVD-R\n"
                                                   "Disc status: Complete disc\n"
                                                   "Disc space: 4,488 MB (4,706,074,624 bytes)\n"
                                                   "Used space: 6 MB (6,080,512 bytes)\n"
                                                   "Free space: 0 MB (0 bytes)\n"
                                                   "Current write speed: 16x"));

    const QList<DiscExtent> sessions = VrecorderExtents(vrecorder({QStringLiteral("info"), QStringLiteral("E")}), "session");
    ASSERT_EQ(sessions.size(), 1);
    // One session starting at sector 0 and 2969 sectors long, which matches the used bytes in the
    // summary.
    EXPECT_EQ(sessions[0], (DiscExtent{0, 6080512 / 2048}));
    const QString image = work.filePath(QStringLiteral("disc.iso"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), image});
    // xorriso, reading the extracted image, sees the same single extent.
    EXPECT_EQ(XorrisoSessions(image), sessions);
    // udfinfo must find the text PLATELORE in the same image, so the UDF side is read by an
    // outside tool as well.
    EXPECT_TRUE(RunTool(QStringLiteral("udfinfo"), {image}).contains(QStringLiteral("PLATELORE")));
}

TEST_F(PlateloreTest, BootableCDShowsBootableFirst)
{
    addDrive();
    QDir(work.path()).mkpath(QStringLiteral("tree/boot"));
    makeFile(QStringLiteral("tree/boot/boot.img"), 2048);
    makeFile(QStringLiteral("tree/readme.txt"), 3000);
    const QString image = work.filePath(QStringLiteral("boot.iso"));
    // genisoimage makes a Joliet ISO whose 2048-byte file is a no-emulation El Torito boot image,
    // so the disc content comes from an outside tool.
    RunTool(QStringLiteral("genisoimage"), {QStringLiteral("-quiet"), QStringLiteral("-J"), QStringLiteral("-b"),
                                           QStringLiteral("boot/boot.img"), QStringLiteral("-no-emul-boot"),
                                           QStringLiteral("-boot-load-size"), QStringLiteral("4"), QStringLiteral("-o"),
                                           image, work.filePath(QStringLiteral("tree"))});
    insertImage(MediumCode::CD_R, image);
    Tfrm_Main &w = start();
    // The image size depends on genisoimage, so used space is built from the file's real size
    // instead of a fixed number.
    const qint64 bytes = QFileInfo(image).size();
    // The boot record is listed before the file system, and the small image shows as 0 MB.
    EXPECT_EQ(TreeLines(w.tv_Disc), Lines("CD-R\n"
                                          "  Session 1: 0 MB, LBA: 0\n"
                                          "    Track 1: 0 MB, LBA: 0, MODE1\n"
                                          "      Bootable\n"
                                          "      ISO9660 + Joliet"));
    // The disc is complete, so free space is 0 even though almost all of its 703 MB is unused.
    EXPECT_EQ(ListRows(w.lw_Info), QStringList({QStringLiteral("Disc type | CD-R"), QStringLiteral("Disc status | Complete disc"),
                                            QStringLiteral("Disc space | 703 MB (737,277,952 bytes)"),
                                            QStringLiteral("Used space | 0 MB (") + WithCommas(bytes) + QStringLiteral(" bytes)"),
                                            QStringLiteral("Free space | 0 MB (0 bytes)"), QStringLiteral("Sessions | 1")}));
    // xorriso sees one session from sector 0, whose length is the file size in 2048-byte sectors.
    EXPECT_EQ(XorrisoSessions(image), (QList<DiscExtent>{{0, bytes / 2048}}));
}

TEST_F(PlateloreTest, BlankAndUsedDvdPlusRw)
{
    addDrive();
    insert(MediumState::blank(MediumCode::DVD_PLUS_RW));
    // A blank DVD+RW has no session nodes, and its free space equals its disc space: 4,706,074,624
    // bytes, or 2,297,888 sectors.
    const char *const blank = "DVD+RW\n"
                              "Disc type: DVD+RW\n"
                              "Disc status: Empty disc\n"
                              "Disc space: 4,488 MB (4,706,074,624 bytes)\n"
                              "Used space: 0 MB (0 bytes)\n"
                              "Free space: 4,488 MB (4,706,074,624 bytes)\n"
                              "Current write speed: 16x";
    EXPECT_EQ(DiscPart(summary(start())), QString::fromUtf8(blank));
    // Deleting the first window before the burn means the following start() reads the changed disc
    // in a new window.
    delete window.data();

    burnSession({{QStringLiteral("A.BIN"), 2000000}});
    Tfrm_Main &w = start();
    // After one burn the disc is incomplete, with 2,052,096 bytes (1002 sectors) used. Free space
    // still shows the full 4,706,074,624 bytes, unlike the CD-R, where free space is disc space
    // less used space.
    EXPECT_EQ(DiscPart(summary(w)), QStringLiteral("DVD+RW\n"
                                                   " -Session 1: 2 MB, LBA: 0\n"
                                                   " --Track 1: 2 MB, LBA: 0, MODE1\n"
                                                   " ---ISO9660 + Joliet\n"
                                                   "Disc type: DVD+RW\n"
                                                   "Disc status: Incomplete disc\n"
                                                   "Disc space: 4,488 MB (4,706,074,624 bytes)\n"
                                                   "Used space: 2 MB (2,052,096 bytes)\n"
                                                   "Free space: 4,488 MB (4,706,074,624 bytes)\n"
                                                   "Current write speed: 16x"));
    const QString image = work.filePath(QStringLiteral("disc.iso"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), image});
    // xorriso finds the one session of 1002 sectors in the extracted image.
    EXPECT_EQ(XorrisoSessions(image), (QList<DiscExtent>{{0, 2052096 / 2048}}));
}

TEST_F(PlateloreTest, BluRayDiscsAndTheirLayerMarks)
{
    addDrive();
    insert(MediumState::blank(MediumCode::Bluray_R));
    // With the flags false and true, there is UDF and Joliet as on the DVD, but the disc stays
    // incomplete. Free space is 25,025,314,816 − 3,076,096 = 25,022,238,720 bytes.
    burnSession({{QStringLiteral("A.BIN"), 2000000}}, false, true);
    Tfrm_Main &w = start();
    EXPECT_EQ(DiscPart(summary(w)), QStringLiteral("BD-R\n"
                                                   " -Session 1: 3 MB, LBA: 0\n"
                                                   " --Track 1: 3 MB, LBA: 0, MODE1\n"
                                                   " ---UDF\n"
                                                   " ---ISO9660 + Joliet\n"
                                                   "Disc type: BD-R\n"
                                                   "Disc status: Incomplete disc\n"
                                                   "Disc space: 23,866 MB (25,025,314,816 bytes)\n"
                                                   "Used space: 3 MB (3,076,096 bytes)\n"
                                                   "Free space: 23,863 MB (25,022,238,720 bytes)\n"
                                                   "Current write speed: 12x"));
    // The speed list starts at the current 12x and steps down to 1x.
    EXPECT_EQ(speeds(w), QStringList({QStringLiteral("12x"), QStringLiteral("6x"), QStringLiteral("4x"),
                                      QStringLiteral("2x"), QStringLiteral("1x")}));
    // IsItDVD is expected to be 3 for this BD-R.
    EXPECT_EQ(w.Drives.IsItDVD, 3);

    // Double- and quadruple-layer sizes carry their marks; a DVD-RW in
    // restricted overwrite mode is named as every DVD-RW.
    const struct
    {
        int code;
        qint64 sectors;
        const char *type;
    } cases[] = {
        {MediumCode::Bluray_RE, 24438784, "BD-RE DL"},
        {MediumCode::Bluray_R, 48878592, "BD-R DL XL"},
        {MediumCode::Bluray_R, 24438783, "BD-R"},
        {MediumCode::DVD_RW_RO, -1, "DVD-RW"},
    };
    // Each case re-inserts a blank of the given code and sector count into the same drive and
    // presses Refresh, so the open window re-reads without a new start; only the root node's name
    // is checked. 24438783 is one sector below the count that gives the BD-RE its DL mark, and a
    // BD-R of that count gets no mark.
    for (const auto &c : cases) {
        insert(MediumState::blank(c.code, c.sectors));
        w.btn_Refresh->click();
        EXPECT_EQ(TreeLines(w.tv_Disc).first(), QString::fromLatin1(c.type));
    }
}

TEST_F(PlateloreTest, AudioAndMixedModeCDs)
{
    addDrive();
    // Builds a track record. The three audio tracks below are contiguous: 0 + 60000 and 60000 +
    // 70000 give the next starts, and the last ends at 180000.
    auto track = [](int number, int session, qint64 start, qint64 size, TrackFormat format) {
        TrackRecord t;
        t.number = number;
        t.session = session;
        t.startLba = start;
        t.size = size;
        t.format = format;
        return t;
    };
    MediumState audio = MediumState::blank(MediumCode::CD_R);
    audio.closed = true;
    audio.sessions.push_back({1, 0, 180000, 1, 3, false});
    audio.tracks = {track(1, 1, 0, 60000, TrackFormat::Audio), track(2, 1, 60000, 70000, TrackFormat::Audio),
                    track(3, 1, 130000, 50000, TrackFormat::Audio)};
    insert(audio);
    Tfrm_Main &w = start();
    // Without CD-Text from the engine the tracks have no title child.
    EXPECT_EQ(TreeLines(w.tv_Disc), Lines("Audio CD\n"
                                          "  Session 1: 352 MB, LBA: 0\n"
                                          "    Track 1: 117 MB, LBA: 0\n"
                                          "    Track 2: 137 MB, LBA: 60000\n"
                                          "    Track 3: 98 MB, LBA: 130000"));
    // The node sizes match 2048-byte sectors rounded to the nearest MB. 60000 sectors are
    // 122,880,000 bytes, shown as 117 MB, and the session's 180000 sectors are 368,640,000 bytes,
    // about 351.6 MB, shown as 352. The root reads "Audio CD", yet the Disc type row still says
    // CD-R.
    EXPECT_EQ(ListRows(w.lw_Info).first(), QStringLiteral("Disc type | CD-R"));
    // 351 of 703 whole MB: the gauge cuts to 49 %.
    EXPECT_EQ(w.prg_Data->Position(), 49);
    // The gauge's tool tip repeats the truncated percentage.
    EXPECT_EQ(w.prg_Data->toolTip(), QStringLiteral("49%"));

    // Mixed mode: a data track that an independent tool made, then audio.
    QDir(work.path()).mkpath(QStringLiteral("tree"));
    makeFile(QStringLiteral("tree/readme.txt"), 3000);
    const QString image = work.filePath(QStringLiteral("data.iso"));
    RunTool(QStringLiteral("genisoimage"), {QStringLiteral("-quiet"), QStringLiteral("-J"), QStringLiteral("-o"), image,
                                           work.filePath(QStringLiteral("tree"))});
    // Track 1's length is the genisoimage file size in sectors, so the audio track's LBA is not a
    // fixed number.
    const qint64 data = QFileInfo(image).size() / 2048;
    MediumState mixed = MediumState::blank(MediumCode::CD_R);
    mixed.closed = true;
    mixed.sessions.push_back({1, 0, data + 30000, 1, 2, false});
    // Track 2's 30000 audio sectors follow the data track directly, and the session spans both
    // tracks.
    mixed.tracks = {track(1, 1, 0, data, TrackFormat::DataMode2), track(2, 1, data, 30000, TrackFormat::Audio)};
    // The image passed with the medium supplies the data track's content, which is where the file
    // system shown in the tree comes from.
    insert(mixed, image);
    w.btn_Refresh->click();
    // DataMode2 shows as MODE2, and the audio track has no mode. Its 30000 sectors, 61,440,000
    // bytes, show as 59 MB, as does the session, because the data track is small.
    EXPECT_EQ(TreeLines(w.tv_Disc), QStringList({QStringLiteral("CD-R"), QStringLiteral("  Session 1: 59 MB, LBA: 0"),
                                                 QStringLiteral("    Track 1: 0 MB, LBA: 0, MODE2"),
                                                 QStringLiteral("      ISO9660 + Joliet"),
                                                 QStringLiteral("    Track 2: 59 MB, LBA: ") + QString::number(data)}));
}

TEST_F(PlateloreTest, DamagedAndOddDiscsGiveRowsNotFailures)
{
    addDrive();
    MediumState damaged = MediumState::blank(MediumCode::DVD_PLUS_R);
    // A single 500-sector session is added to the DVD+R; 500 sectors are 1,024,000 bytes, shown as
    // 1 MB.
    damaged.addSession(500, false, true);
    insert(damaged);
    Tfrm_Main &w = start();
    // A damaged session has no file system to show.
    EXPECT_EQ(TreeLines(w.tv_Disc), Lines("DVD+R\n"
                                          "  Session 1: 1 MB, LBA: 0\n"
                                          "    Track 1: 1 MB, LBA: 0, MODE1"));
    // mid(1, 1) takes the second row alone: a status the window cannot read shows as Unknown, not
    // as an error.
    EXPECT_EQ(ListRows(w.lw_Info).mid(1, 1), QStringList({QStringLiteral("Disc status | Unknown")}));

    // A disc of no size: the gauge stays at 0 without dividing by it.
    insert(MediumState::blank(MediumCode::CD_R, 0));
    w.btn_Refresh->click();
    EXPECT_EQ(w.prg_Data->Position(), 0);
    EXPECT_EQ(ListRows(w.lw_Info).mid(2, 1), QStringList({QStringLiteral("Disc space | 0 MB (0 bytes)")}));

    // An open tray reads as no disc.
    ASSERT_TRUE(recorder().eject().ok());
    w.btn_Refresh->click();
    EXPECT_TRUE(w.Drives.sdk_NoDisc);
    EXPECT_EQ(w.tv_Disc->topLevelItemCount(), 0);
    // With no disc the tree is empty, and the summary begins directly with the drive part's
    // leading newline.
    EXPECT_TRUE(summary(w).startsWith(QStringLiteral("\nVendor: ")));
}

namespace {

// cd-info's track list of a cue sheet: the start of every track and of the
// lead-out, so each track's size is the distance to the next start.
QList<qint64> CdInfoStarts(const QString &cue)
{
    // --no-header and --no-device-info trim cd-info's output to the disc read from the cue file.
    const QString out = RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-header"), QStringLiteral("--no-device-info"),
                                                           QStringLiteral("--cue-file"), cue});
    QList<qint64> starts;
    // MultilineOption makes ^ match at each line. The number after the MSF time is the start
    // sector, and the lead-out line is kept so the last track's end is known.
    const QRegularExpression re(QStringLiteral(R"(^\s*\d+: \d\d:\d\d:\d\d\s+(\d+) (?:audio|data|leadout))"),
                                QRegularExpression::MultilineOption);
    // For example, the audio cue later in this file gives 0, 300 and 750.
    for (auto it = re.globalMatch(out); it.hasNext();)
        starts << it.next().captured(1).toLongLong();
    return starts;
}

} // namespace

TEST_F(PlateloreTest, CDsFromCueSheetsAgreeWithCdInfo)
{
    addDrive();
    // Raw CD audio is 2352 bytes per sector, so these two files hold exactly 300 and 450 sectors.
    makeFile(QStringLiteral("one.bin"), 2352 * 300);
    makeFile(QStringLiteral("two.bin"), 2352 * 450);
    // The QFile closes when the lambda returns, so the cue text is on disk before vrecorder reads
    // it; the lambda returns the full path.
    const auto writeCue = [this](const QString &name, const char *text) {
        QFile cue(work.filePath(name));
        EXPECT_TRUE(cue.open(QIODevice::WriteOnly));
        cue.write(text);
        return cue.fileName();
    };
    const QString audioCue = writeCue(QStringLiteral("audio.cue"), "PERFORMER \"The Band\"\n"
                                                                   "TITLE \"The Album\"\n"
                                                                   "FILE \"one.bin\" BINARY\n"
                                                                   "  TRACK 01 AUDIO\n"
                                                                   "    PERFORMER \"Singer One\"\n"
                                                                   "    TITLE \"First Song\"\n"
                                                                   "    INDEX 01 00:00:00\n"
                                                                   "FILE \"two.bin\" BINARY\n"
                                                                   "  TRACK 02 AUDIO\n"
                                                                   "    TITLE \"Second Song\"\n"
                                                                   "    INDEX 01 00:00:00\n");
    // vrecorder builds a closed CD-R in drive E from the cue sheet.
    vrecorder({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("CD-R"), QStringLiteral("--cue"), audioCue,
               QStringLiteral("--closed")});
    Tfrm_Main &w = start();
    // The track titles come from the cue. The album's PERFORMER and TITLE do not appear as nodes
    // in the tree.
    const QStringList audioTree = TreeLines(w.tv_Disc);
    // A performer and a title, a title alone.
    EXPECT_EQ(audioTree, Lines("Audio CD\n"
                               "  Session 1: 1 MB, LBA: 0\n"
                               "    Track 1: 1 MB, LBA: 0\n"
                               "      Singer One - First Song\n"
                               "    Track 2: 1 MB, LBA: 300\n"
                               "      Second Song"));
    // startsWith, so only the disc nodes and the first fact row are fixed here.
    EXPECT_TRUE(DiscPart(summary(w)).startsWith(QStringLiteral("Audio CD\n"
                                                               " -Session 1: 1 MB, LBA: 0\n"
                                                               " --Track 1: 1 MB, LBA: 0\n"
                                                               " ---Singer One - First Song\n"
                                                               " --Track 2: 1 MB, LBA: 300\n"
                                                               " ---Second Song\n"
                                                               "Disc type: CD-R\n")))
        << summary(w).toStdString();
    const QString extracted = work.filePath(QStringLiteral("audio-out.cue"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), extracted});
    // cd-info reads the extracted cue: tracks start at 0 and 300, and the lead-out starts at 750 =
    // 300 + 450.
    EXPECT_EQ(CdInfoStarts(extracted), (QList<qint64>{0, 300, 750}));
    // The tree has no lead-out node, so only the two track starts appear.
    EXPECT_EQ(TreeStarts(audioTree, "Track"), (QList<qint64>{0, 300}));

    // Mixed mode: a data track an independent tool made, then audio.
    QDir(work.path()).mkpath(QStringLiteral("tree"));
    makeFile(QStringLiteral("tree/readme.txt"), 3000);
    RunTool(QStringLiteral("genisoimage"), {QStringLiteral("-quiet"), QStringLiteral("-J"), QStringLiteral("-o"),
                                           work.filePath(QStringLiteral("data.iso")), work.filePath(QStringLiteral("tree"))});
    // The audio track gets a two-second pregap, 150 sectors at 75 per second. Its start is
    // therefore taken from cd-info rather than computed.
    const QString mixedCue = writeCue(QStringLiteral("mixed.cue"), "FILE \"data.iso\" BINARY\n"
                                                                   "  TRACK 01 MODE1/2048\n"
                                                                   "    INDEX 01 00:00:00\n"
                                                                   "FILE \"two.bin\" BINARY\n"
                                                                   "  TRACK 02 AUDIO\n"
                                                                   "    PREGAP 00:02:00\n"
                                                                   "    INDEX 01 00:00:00\n");
    vrecorder({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("CD-R"), QStringLiteral("--cue"), mixedCue,
               QStringLiteral("--closed")});
    w.btn_Refresh->click();
    const QString mixedOut = work.filePath(QStringLiteral("mixed-out.cue"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), mixedOut});
    const QList<qint64> starts = CdInfoStarts(mixedOut);
    // Two tracks plus the lead-out; the assertion guards the indexing below.
    ASSERT_EQ(starts.size(), 3);
    // The data track is MODE1 here, from the cue's MODE1/2048, against MODE2 for the hand-built
    // mixed disc earlier in this file.
    EXPECT_EQ(TreeLines(w.tv_Disc), QStringList({QStringLiteral("CD-R"), QStringLiteral("  Session 1: 2 MB, LBA: 0"),
                                                 QStringLiteral("    Track 1: 1 MB, LBA: 0, MODE1"),
                                                 QStringLiteral("      ISO9660 + Joliet"),
                                                 QStringLiteral("    Track 2: 1 MB, LBA: %1").arg(starts[1])}));
    // The session ends where the lead-out starts.
    EXPECT_TRUE(DiscPart(summary(w)).endsWith(QStringLiteral("Used space: 2 MB (%1 bytes)\n"
                                                             "Free space: 0 MB (0 bytes)\n"
                                                             "Current write speed: 48x")
                                                  .arg(WithCommas(starts[2] * 2048))))
        << summary(w).toStdString();
}
