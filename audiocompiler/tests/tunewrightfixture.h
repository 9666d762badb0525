#pragma once
// An audio CD window against a virtual recorder "E" holding a blank CD-R,
// in a clean program and settings folder, with helpers to start it, add
// tracks made by ffmpeg through the adding dialog and wait for its close.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/drives/tests/programwindowtest.h"

#include <cstdlib>

#include "audiocompiler/burnroad/taudioroad.h"
#include "audiocompiler/tracklist/trackrow.h"
#include "audiocompiler/tunewright/commandline.h"
#include "audiocompiler/tunewright/tfrm_main.h"
#include "common/drives/tests/drivedialogscript.h"
#include "engine/audio/tests/audiofixtures.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"
#include "platform/uiseamscript.h"
#include "tests/support/runtool.h"
#include "tests/support/testfiles.h"

namespace AudioTest = corvanth::engine::audio::test;

class TunewrightTest : public ProgramWindowTest<Tfrm_Main>
{
protected:
    // Two twenty-minute tracks added (test_tunewright_burn.cpp).
    Tfrm_Main &startWithLongTracks();

    static constexpr AudioTest::AudioFormat Wav{"wav", "wav", "pcm_s16le"};
    static constexpr AudioTest::AudioFormat Mp3{"mp3", "mp3", "libmp3lame"};
    static constexpr AudioTest::AudioFormat Flac{"flac", "flac", "flac"};
    static constexpr AudioTest::AudioFormat Vorbis{"vorbis", "ogg", "libvorbis"};

    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(recorder().insertMedium(corvanth::engine::MediumState::blank(mtcCD_R)).ok());
        writeSettings("[Corvanth]\nEject=0\nSaveLog=1\n");
        LetDriveDialogsRun();
    }

    bool JobRunning() const override { return window->AudioRoad->JobRunning(); }

    static QString settingsText()
    {
        QFile f(AppFolders::settingsFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static QString logFile()
    {
        QFile f(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A tone made by ffmpeg in the source folder.
    QString tone(const QString &name, const AudioTest::AudioFormat &format, double seconds = 1.5,
                 const QString &title = {}, const QString &artist = {})
    {
        AudioTest::Tone t;
        t.seconds = seconds;
        t.title = title;
        t.artist = artist;
        const QString path = AudioTest::makeAudio(QDir(source.path()), name, format, t);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }

    // An M3U playlist "album.m3u" of one track, in the source folder.
    QString playlistOf(const QString &track)
    {
        const QString playlist = source.filePath(QStringLiteral("album.m3u"));
        QFile f(playlist);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(track.toUtf8() + "\n");
        return playlist;
    }

    // Creates the window, hands it `parameters` as its command line, shows
    // it and waits for its start-up (the drive list filled).
    Tfrm_Main &start(const QStringList &parameters = {})
    {
        showWith(parameters);
        EXPECT_TRUE(startedUp(1));
        return *window;
    }

    // Adds `paths` through the adding dialog, which closes by itself.
    void add(const QStringList &paths)
    {
        Seam::Script::runDialog(QStringLiteral("frm_Progress"));
        window->drop_List->Files = paths;
        window->AddTracks();
    }

    // Answers the insert-disc dialog once its start has opened the tray.
    static void insertDialog(std::function<void(QDialog &, QLabel &message, QLabel &media)> act)
    {
        Seam::Script::runDialog(QStringLiteral("frm_Insert"), [act](QDialog &d) {
            QTimer::singleShot(0, &d, [&d, act] {
                auto *cancel = d.findChild<QPushButton *>(QStringLiteral("btn_Cancel"));
                EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->isEnabled(); }, 30000));
                act(d, *d.findChild<QLabel *>(QStringLiteral("lbl_Message")),
                    *d.findChild<QLabel *>(QStringLiteral("lbl_Media")));
            });
        });
    }

    QTreeWidgetItem &row(int i) const { return *window->lw_Files->topLevelItem(i); }
    QString text(int i, TrackRow::Text t) const { return TrackRow::text(row(i), t); }
    QStringList labels() const
    {
        QStringList l;
        for (int i = 0; i < window->lw_Files->topLevelItemCount(); ++i)
            l << text(i, TrackRow::Label);
        return l;
    }
    void select(std::initializer_list<int> rows)
    {
        window->lw_Files->clearSelection();
        for (int i : rows)
            row(i).setSelected(true);
    }

};
