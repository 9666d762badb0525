// Titles and performers tagged by ffmpeg, read back through the tag reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/audio/audiotags.h"
#include "engine/audio/tests/audiofixtures.h"
#include "tests/support/filewatch.h"

using namespace corvanth::engine::audio;
using namespace corvanth::engine::audio::test;

// Each format the local ffmpeg can encode gets a half-second tone tagged with a title and
// performer holding non-ASCII characters. The reader's strings are compared through
// QString::fromStdString, so they must come back as exactly those texts in UTF-8.
TEST(AudioTags, TitleAndPerformerOfEveryTaggedFormat)
{
    QTemporaryDir tmp;
    Tone tagged;
    tagged.seconds = 0.5;
    tagged.title = QStringLiteral("Caf\u00e9 \u266a Nocturne");
    tagged.artist = QStringLiteral("Sine \u00c9nsemble");
    for (const AudioFormat &f : kFormats) {
        if (!hasEncoder(f.codec)) {
            // Printed by hand with gtest's skip marker, because GTEST_SKIP would end the whole
            // test rather than pass over this one format.
            std::cout << "[ SKIPPED  ] tags of " << f.name << ": this ffmpeg cannot encode it\n";
            continue;
        }
        const QString path = makeAudio(QDir(tmp.path()), QStringLiteral("tagged-") + QString::fromLatin1(f.name), f, tagged);
        ASSERT_FALSE(path.isEmpty()) << f.name;
        const AudioTags tags = readAudioTags(path.toStdString());
        if (QByteArray(f.name) == "ac3") {
            // A bare AC-3 stream has nowhere to keep a tag.
            EXPECT_TRUE(tags.title.empty() && tags.performer.empty()) << tags.title;
            continue;
        }
        EXPECT_EQ(QString::fromStdString(tags.title), tagged.title) << f.name;
        EXPECT_EQ(QString::fromStdString(tags.performer), tagged.artist) << f.name;
    }
}

TEST(AudioTags, UntaggedMissingAndBrokenFilesGiveNoTexts)
{
    QTemporaryDir tmp;
    // Three inputs that have no tags to give: a FLAC with no tags, a path never created, and an
    // MP3 that is only a header and filler. Each must give both fields empty, not fail or crash.
    const QString plain = makeAudio(QDir(tmp.path()), QStringLiteral("plain"), {"flac", "flac", "flac"});
    ASSERT_FALSE(plain.isEmpty());
    QFile junk(tmp.filePath(QStringLiteral("junk.mp3")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // An ID3v2 header claiming a huge tag, then nothing.
    junk.write(QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + QByteArray(100, 'x'));
    junk.close();
    for (const QString &path : {plain, tmp.filePath(QStringLiteral("missing.ogg")), junk.fileName()}) {
        const AudioTags tags = readAudioTags(path.toStdString());
        EXPECT_TRUE(tags.title.empty()) << path.toStdString() << ": " << tags.title;
        EXPECT_TRUE(tags.performer.empty()) << path.toStdString();
    }
}

TEST(AudioTags, WavInfoInLatin1IsReadAsLatin1)
{
    // An older writer's INFO chunk: "Caf\xe9" is not UTF-8, so it is Latin-1.
    QTemporaryDir tmp;
    Tone tagged;
    tagged.seconds = 0.2;
    tagged.title = QStringLiteral("Cafe Noir");
    const QString path = makeAudio(QDir(tmp.path()), QStringLiteral("old"), {"wav", "wav", "pcm_s16le"}, tagged);
    ASSERT_FALSE(path.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // indexOf gives -1 when the text is absent, so the assert also proves the INFO title was
    // written.
    const qsizetype at = bytes.indexOf("Cafe Noir");
    ASSERT_GT(at, 0);
    // One byte is replaced in place, so the file's length and every chunk size stay exactly as
    // ffmpeg wrote them.
    bytes[at + 3] = char(0xE9);
    // readAll left the position at the end; writing the same-sized buffer from the start rewrites
    // the file without growing it.
    f.seek(0);
    f.write(bytes);
    f.close();
    EXPECT_EQ(QString::fromStdString(readAudioTags(path.toStdString()).title), QStringLiteral("Caf\u00e9 Noir"));
}

// Reading tags never opens the user's file for writing: whatever watches
// the folder would take the probe for a change of the file.
TEST(AudioTags, FilesAreOnlyOpenedForReading)
{
    QTemporaryDir tmp;
    Tone tagged;
    tagged.seconds = 0.2;
    tagged.title = QStringLiteral("Title");
    QStringList names;
    for (const AudioFormat &f : kFormats) {
        if (!hasEncoder(f.codec))
            continue;
        const QString path = makeAudio(QDir(tmp.path()), QString::fromLatin1(f.name), f, tagged);
        ASSERT_FALSE(path.isEmpty()) << f.name;
        names << QFileInfo(path).fileName();
    }
    ASSERT_FALSE(names.isEmpty());
    // The watch starts after every file is made, so ffmpeg's writes are not seen; only the tag
    // reads below are.
    FileWatch watch(tmp.path());
    ASSERT_TRUE(watch.ready());
    for (const QString &name : names)
        readAudioTags(tmp.filePath(name).toStdString());
    // The names reported as opened must equal the list built above, and no file may be reported as
    // closed after writing.
    EXPECT_EQ(watch.opened(), names);
    EXPECT_EQ(watch.closedAfterWriting(), QStringList());
}
