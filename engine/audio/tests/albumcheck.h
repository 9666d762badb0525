#pragma once
// The three-track album the audio burn tests write, through the component
// and through the audio program: the tracks' texts, ISRCs and pauses, the
// disc's texts and catalogue number, and the check of what the recorder
// holds, extracted as CUE/BIN, by independent tools (cd-info for the TOC,
// bchunk for the samples, cdrskin for the CD-Text packs).
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "engine/audio/tests/audiofixtures.h"

namespace corvanth::engine::audio::test {

struct AlbumTrack {
    const char *title;
    const char *performer;
    const char *isrc;
    int pause;
};

inline constexpr AlbumTrack kAlbum[3] = {
    {"Morning Tone", "Sine Ensemble", "DEA012600001", 2},
    {"Second Wave", "Sine Ensemble", "DEA012600002", 1},
    {"Caf\xc3\xa9 Finale", "Guest Oscillator", "DEA012600003", 3},
};
inline const char *const kAlbumTitle = "Tone Album";
inline const char *const kAlbumPerformer = "Sine Ensemble";
inline const char *const kAlbumMessage = "test burn";
inline const char *const kAlbumMcn = "4006381333931";

inline QByteArray runIn(const QString &folder, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAll();
}

// `folder` holds "out.cue", "out.bin" and "out.cdt" as the recorder's
// extract wrote them; `files` are the album's sources in track order, the
// third one resampled on the way to the disc (within one sample).
inline void checkExtractedAlbum(const QString &folder, const QString (&files)[3])
{
    const QString cue = folder + QStringLiteral("/out.cue");
    // Each track's sectors from ffmpeg's decode; the first track owns the
    // 2-second lead-in pregap, the others their pauses.
    QByteArray pcm[3];
    qint64 sectors[3];
    for (int i = 0; i < 3; ++i) {
        pcm[i] = ffmpegPcm(files[i]);
        ASSERT_GT(pcm[i].size(), 0);
        sectors[i] = (pcm[i].size() + 2351) / 2352;
    }
    const qint64 start2 = sectors[0] + 75 * kAlbum[1].pause;
    const qint64 start3 = start2 + sectors[1] + 75 * kAlbum[2].pause;
    const QString cdInfo = QString::fromUtf8(runIn(folder, QStringLiteral("cd-info"),
        {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), cue}));
    for (const QString &line : {QStringLiteral("1: 00:02:00  000000 audio"),
                                QStringLiteral("%1 audio").arg(start2, 6, 10, QLatin1Char('0')),
                                QStringLiteral("%1 audio").arg(start3, 6, 10, QLatin1Char('0')),
                                QStringLiteral("%1 leadout").arg(start3 + sectors[2], 6, 10, QLatin1Char('0')),
                                QStringLiteral("Media Catalog Number (MCN): ") + QString::fromLatin1(kAlbumMcn),
                                QStringLiteral("TITLE: Tone Album"), QStringLiteral("TITLE: Second Wave"),
                                QStringLiteral("PERFORMER: Guest Oscillator")})
        EXPECT_TRUE(cdInfo.contains(line)) << line.toStdString() << "\n" << cdInfo.toStdString();
    QFile sheetFile(cue);
    ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly));
    const QByteArray sheet = sheetFile.readAll();
    for (const AlbumTrack &t : kAlbum)
        EXPECT_TRUE(sheet.contains(QByteArray("ISRC ") + t.isrc)) << sheet.toStdString();

    // bchunk's WAVs: each source's PCM, then silence up to the next track.
    runIn(folder, QStringLiteral("bchunk"), {QStringLiteral("-w"), QStringLiteral("out.bin"), cue, QStringLiteral("trk")});
    for (int i = 0; i < 3; ++i) {
        QFile wav(folder + QStringLiteral("/trk0%1.wav").arg(i + 1));
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << i;
        const QByteArray got = wav.readAll().mid(44);
        ASSERT_GE(got.size(), sectors[i] * 2352) << i;
        const QByteArray music = got.left(pcm[i].size());
        if (i < 2)
            EXPECT_TRUE(music == pcm[i]) << "track " << i + 1 << " differs by up to " << maxSampleDifference(music, pcm[i]);
        else
            EXPECT_LE(maxSampleDifference(music, pcm[i]), 1) << "resampled track";
        const QByteArray rest = got.mid(pcm[i].size());
        EXPECT_EQ(rest.count('\0'), rest.size()) << "track " << i + 1;
    }

    // The CD-Text packs, decoded by libburn's cdrskin.
    const QByteArray v07tRaw =
        runIn(folder, QStringLiteral("cdrskin"), {QStringLiteral("textfile_to_v07t=") + folder + QStringLiteral("/out.cdt")});
    const QString v07t = QString::fromLatin1(v07tRaw);
    for (const char *line : {"Album Title         = Tone Album", "Artist Name         = Sine Ensemble",
                             "Album Message       = test burn", "Track 01 Title      = Morning Tone",
                             "Track 02 Title      = Second Wave", "Track 03 Artist     = Guest Oscillator"})
        EXPECT_TRUE(v07t.contains(QString::fromUtf8(line))) << line << "\n" << v07t.toStdString();
    // ISO 8859-1 in the packs: the accented title comes back as written.
    EXPECT_TRUE(v07tRaw.contains("Track 03 Title      = Caf\xe9 Finale")) << v07t.toStdString();
}

} // namespace corvanth::engine::audio::test
