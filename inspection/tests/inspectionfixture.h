#pragma once
// An inspection program's window against virtual recorders in a private
// drive folder, with a clean program and settings folder. Discs are put in
// the drives as the recorder stores them, from images an independent tool
// made, or burned through a component of their own before the window
// starts.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

#include "common/drives/tests/drivedialogscript.h"
#include "common/drives/tests/treelines.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/driveuse.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"
#include "tests/support/runtool.h"

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

template <typename Window>
class InspectionTest : public ::testing::Test
{
protected:
    using DriveInfo = corvanth::engine::DriveInfo;
    using MediumState = corvanth::engine::MediumState;

    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && drives.isValid() && work.isValid());
        AppFolders::setProgramFolderOverride(program.path());
        AppFolders::ensureSettingsFolder();
        setenv("CORVANTH_VRECORDER_DIR", drives.path().toLocal8Bit().constData(), 1);
        LetDriveDialogsRun();
    }

    void TearDown() override
    {
        delete window.data();
        // Every use of a drive has ended with the window's work.
        EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
        AppFolders::setProgramFolderOverride(QString());
        unsetenv("CORVANTH_VRECORDER_DIR");
    }

    corvanth::engine::VirtualDriveStore store() const
    {
        return corvanth::engine::VirtualDriveStore(drives.path().toStdString());
    }
    corvanth::engine::VirtualRecorder recorder(char letter = 'E') const
    {
        return corvanth::engine::VirtualRecorder(store().driveDir(letter));
    }

    void addDrive(const DriveInfo &info) { ASSERT_TRUE(store().createDrive(info).ok()); }
    void addDrive(char letter = 'E') { addDrive(corvanth::engine::VirtualDriveStore::defaultDriveInfo(letter)); }

    void insert(const MediumState &medium, const QString &data = {}, char letter = 'E')
    {
        ASSERT_TRUE(recorder(letter).insertMedium(medium, data.toStdString()).ok());
    }

    // A closed or open disc of `typeCode` holding the image as one session.
    void insertImage(int typeCode, const QString &image, bool closed = true, char letter = 'E')
    {
        MediumState m = MediumState::blank(typeCode);
        m.addSession((QFileInfo(image).size() + 2047) / 2048, closed, false);
        insert(m, image, letter);
    }

    // Burns one session holding `files` ("NAME" or "FOLDER\\NAME" -> size)
    // onto the disc in engine device `device` through a component of its
    // own, outside any window; the burn's error text, empty on success.
    QString burn(const QList<QPair<QString, qint64>> &files, bool finalize = false, bool udf = false, int device = 1)
    {
        TFoxBurnerSDK sdk;
        sdk.SetActive(true);
        sdk.SetBurnDevice(device);
        sdk.SetProjectType(udf ? ptISOUDF : ptData);
        sdk.Options().Switches.setFlag(osFinalize, finalize);
        sdk.Options().VolumeLabel = QStringLiteral("PLATELORE");
        for (const auto &[name, size] : files) {
            const int slash = name.lastIndexOf(QLatin1Char('\\'));
            const QString folder = slash < 0 ? QString() : name.left(slash);
            if (!folder.isEmpty())
                sdk.CreateDir(folder, QStringLiteral("\\"));
            const QString leaf = name.mid(slash + 1);
            sdk.AddFile(makeFile(leaf, size), QStringLiteral("\\") + folder, leaf);
        }
        sdk.Prepare();
        if (sdk.LastError() != 0)
            return sdk.LastErrorText();
        QString done = QStringLiteral("not done");
        QObject::connect(&sdk, &TFoxBurnerSDK::OnBurnDone, [&](QObject *, const QString &error) { done = error; });
        sdk.Burn();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done != QStringLiteral("not done"); }, 60000));
        // Burning locks the tray; the programs find it unlocked.
        sdk.UnlockDevice(device);
        return done;
    }
    void burnSession(const QList<QPair<QString, qint64>> &files, bool finalize = false, bool udf = false)
    {
        const QString error = burn(files, finalize, udf);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // A file of `size` patterned bytes in the work folder.
    QString makeFile(const QString &name, qint64 size)
    {
        const QString path = work.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray chunk(65536, 'p');
        for (qint64 done = 0; done < size; done += chunk.size())
            f.write(chunk.constData(), qMin<qint64>(chunk.size(), size - done));
        return path;
    }

    // Shows the window; the start timer then runs the drive scan and the
    // first drive change before it stops.
    Window &start()
    {
        window = new Window;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window || !window->tmr_Start->isActive(); }, 30000));
        return *window;
    }

    // The vrecorder tool beside the tests, on the same drive folder.
    QString vrecorder(const QStringList &args) const
    {
        return RunTool(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"), args);
    }

    QTemporaryDir program;
    QTemporaryDir drives;
    QTemporaryDir work;
    QPointer<Window> window;
};
