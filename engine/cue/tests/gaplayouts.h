#pragma once
// One album of three tracks written as the three sheet layouts rippers use
// for one file per track, and the disc each must give: the gaps appended to
// the file before ("01.wav" ends with track 2's pregap), the gaps left out
// (PREGAP lines, the gaps are silence) and the gaps prepended (each file
// begins with its own track's pregap, INDEX 00 at 00:00:00), and the last
// with track 1 prepended too (hidden audio before track 1's INDEX 01), and
// once more with 225 sectors before track 1's INDEX 01 and no INDEX 00,
// which no track holds (kHiddenUnplaced); and the gaps prepended but for
// track 3's, which has no INDEX 00: "03.wav" begins with the end of track
// 2, which runs to track 3's INDEX 01, so track 3 has no pregap; and the
// gaps appended but for the last 63 sectors of track 3's, which begin
// "03.wav" before its INDEX 01 (kGap3InOwnFile). Track
// 2's pregap is 150 sectors, track 3's 113 (00:01:38), and track 3 ends
// with a POSTGAP of 75. Whatever the layout, the disc has the same table
// of contents; its pregaps hold the files' audio, or silence where the
// sheet left them out. The audio is a sweep, so no stretch of it equals
// another, and the WAV files are cut from ffmpeg's decode to the sample.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace corvanth::engine::cue::test {

enum class GapLayout { Appended, LeftOut, Prepended, HiddenBeforeTrackOne, BeforeTrackOneWithoutIndex00,
                       LaterTrackWithoutIndex00, GapAcrossFiles };

struct GapAlbum {
    QString sheet;          // the sheet's path
    QByteArray disc;        // what the disc holds from LBA 0 to its lead-out
    QStringList cdInfoRows; // cd-info's rows of the tracks and the lead-out
    // The pregaps, as the disc's sheet written back by `vrecorder extract`
    // places them (cd-info does not show them): its INDEX 00 lines.
    QStringList pregapLines;
};

inline constexpr qint64 kSector = 2352;

// Sectors of the album's parts, in disc order: track 1's hidden audio
// (only in its own layout), track 1, track 2's pregap, track 2, track 3's
// pregap, track 3.
inline constexpr qint64 kHidden = 150, kMusic1 = 225, kGap2 = 150, kMusic2 = 150, kGap3 = 113, kMusic3 = 150;
inline constexpr qint64 kPostgap = 75;
inline constexpr qint64 kHiddenUnplaced = 225;
inline constexpr qint64 kGap3InOwnFile = 63;

inline QByteArray sweepPcm(qint64 sectors)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"),
             QStringLiteral("aevalsrc=0.4*sin(200*2*PI*t*(1+t/4))|0.3*sin(310*2*PI*t*(1+t/6)):s=44100:d=%1")
                 .arg(double(sectors) / 75 + 1),
             QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2"),
             QStringLiteral("-")});
    p.waitForFinished(60000);
    return p.readAllStandardOutput().left(sectors * kSector);
}

// A 44.1 kHz 16-bit stereo WAV file holding `pcm`.
inline void writeWav(const QString &path, const QByteArray &pcm)
{
    auto le = [](QByteArray &b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    QByteArray h("RIFF");
    le(h, quint32(36 + pcm.size()), 4);
    h += "WAVEfmt ";
    le(h, 16, 4);
    le(h, 1, 2);
    le(h, 2, 2);
    le(h, 44100, 4);
    le(h, 44100 * 4, 4);
    le(h, 4, 2);
    le(h, 16, 2);
    h += "data";
    le(h, quint32(pcm.size()), 4);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(h + pcm);
}

// The INDEX 00 lines of a sheet, trimmed.
inline QStringList index00Lines(const QString &sheet)
{
    QStringList lines;
    for (const QString &line : sheet.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("INDEX 00")))
            lines.append(line.trimmed());
    return lines;
}

inline GapAlbum writeGapAlbum(const QDir &dir, GapLayout layout)
{
    const QByteArray all = sweepPcm(kHidden + kMusic1 + kGap2 + kMusic2 + kGap3 + kMusic3);
    qint64 at = 0;
    auto part = [&](qint64 sectors) {
        const QByteArray p = all.mid(at * kSector, sectors * kSector);
        at += sectors;
        return p;
    };
    const QByteArray hidden = part(kHidden), music1 = part(kMusic1), gap2 = part(kGap2), music2 = part(kMusic2),
                     gap3 = part(kGap3), music3 = part(kMusic3);
    const QByteArray silence2(kGap2 * kSector, '\0'), silence3(kGap3 * kSector, '\0');
    const QByteArray postgap(kPostgap * kSector, '\0');
    QByteArray sheet = "TITLE \"Gaps\"\r\n";
    GapAlbum album;
    switch (layout) {
    case GapLayout::Appended:
    case GapLayout::GapAcrossFiles: {
        const qint64 split = layout == GapLayout::GapAcrossFiles ? (kGap3 - kGap3InOwnFile) * kSector : gap3.size();
        writeWav(dir.filePath(QStringLiteral("01.wav")), music1 + gap2);
        writeWav(dir.filePath(QStringLiteral("02.wav")), music2 + gap3.left(split));
        writeWav(dir.filePath(QStringLiteral("03.wav")), gap3.mid(split) + music3);
        sheet += "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                 "  TRACK 02 AUDIO\r\n    INDEX 00 00:03:00\r\n"
                 "FILE \"02.wav\" WAVE\r\n    INDEX 01 00:00:00\r\n"
                 "  TRACK 03 AUDIO\r\n    INDEX 00 00:02:00\r\n"
                 "FILE \"03.wav\" WAVE\r\n";
        sheet += layout == GapLayout::GapAcrossFiles ? "    INDEX 01 00:00:63\r\n" : "    INDEX 01 00:00:00\r\n";
        sheet += "    POSTGAP 00:01:00\r\n";
        album.disc = music1 + gap2 + music2 + gap3 + music3 + postgap;
        break;
    }
    case GapLayout::LeftOut:
        writeWav(dir.filePath(QStringLiteral("01.wav")), music1);
        writeWav(dir.filePath(QStringLiteral("02.wav")), music2);
        writeWav(dir.filePath(QStringLiteral("03.wav")), music3);
        sheet += "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                 "FILE \"02.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:00:00\r\n"
                 "FILE \"03.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    PREGAP 00:01:38\r\n    INDEX 01 00:00:00\r\n"
                 "    POSTGAP 00:01:00\r\n";
        album.disc = music1 + silence2 + music2 + silence3 + music3 + postgap;
        break;
    case GapLayout::Prepended:
    case GapLayout::HiddenBeforeTrackOne:
    case GapLayout::BeforeTrackOneWithoutIndex00:
    case GapLayout::LaterTrackWithoutIndex00:
        if (layout == GapLayout::Prepended || layout == GapLayout::LaterTrackWithoutIndex00) {
            writeWav(dir.filePath(QStringLiteral("01.wav")), music1);
            sheet += "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n";
        } else if (layout == GapLayout::BeforeTrackOneWithoutIndex00) {
            writeWav(dir.filePath(QStringLiteral("01.wav")),
                     hidden + hidden.left((kHiddenUnplaced - kHidden) * kSector) + music1);
            sheet += "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:03:00\r\n";
        } else {
            writeWav(dir.filePath(QStringLiteral("01.wav")), hidden + music1);
            sheet += "FILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n";
        }
        writeWav(dir.filePath(QStringLiteral("02.wav")), gap2 + music2);
        writeWav(dir.filePath(QStringLiteral("03.wav")), gap3 + music3);
        sheet += "FILE \"02.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n"
                 "FILE \"03.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n";
        if (layout != GapLayout::LaterTrackWithoutIndex00)
            sheet += "    INDEX 00 00:00:00\r\n";
        sheet += "    INDEX 01 00:01:38\r\n    POSTGAP 00:01:00\r\n";
        album.disc = music1 + gap2 + music2 + gap3 + music3 + postgap;
        break;
    }
    album.sheet = dir.filePath(QStringLiteral("album.cue"));
    QFile f(album.sheet);
    if (f.open(QIODevice::WriteOnly))
        f.write(sheet);
    // Track 2 at 225 + 150, track 3 at 525 + 113, the lead-out after 150
    // more and the postgap.
    album.cdInfoRows = QStringList{QStringLiteral("1: 00:02:00  000000 audio"), QStringLiteral("2: 00:07:00  000375 audio"),
                                   QStringLiteral("3: 00:10:38  000638 audio"),
                                   QStringLiteral("170: 00:13:38  000863 leadout")};
    album.pregapLines = QStringList{QStringLiteral("INDEX 00 00:03:00"), QStringLiteral("INDEX 00 00:07:00")};
    if (layout == GapLayout::LaterTrackWithoutIndex00)
        album.pregapLines.removeLast();
    return album;
}

} // namespace corvanth::engine::cue::test
