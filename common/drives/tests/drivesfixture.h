#pragma once
// Shared set-up of the drive dialog tests: a private folder of virtual
// recorders, a main window with the engine component, and helpers that put
// media into the drives or burn small sessions through the component.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "common/mainwindow/mainwindowbase.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/faultplan.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "tests/support/testfiles.h"

namespace drivestest {

using namespace corvanth::engine;

// The smallest main window: the shared members with nothing of a program.
class EngineWindow : public TMainWindowBase
{
public:
    EngineWindow() { burner = sdk_Burner; }
    void StartUp() override {}

    TFoxBurnerSDK *burner = nullptr;
};

class DrivesFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_root = m_tmp.filePath(QStringLiteral("drives"));
        QDir().mkpath(m_root);
        setRoot(m_root);
    }
    void TearDown() override
    {
        m_window.reset();
        unsetenv("CORVANTH_VRECORDER_DIR");
    }

    static void setRoot(const QString &root) { setenv("CORVANTH_VRECORDER_DIR", root.toLocal8Bit().constData(), 1); }

    VirtualDriveStore store() const { return VirtualDriveStore(m_root.toStdString()); }
    VirtualRecorder recorder(char letter = 'E') const { return VirtualRecorder(store().driveDir(letter)); }

    void addDrive(char letter, bool writer = true, const std::string &vendor = "Corvanth",
                  const std::string &product = "Virtual Recorder")
    {
        DriveInfo info = VirtualDriveStore::defaultDriveInfo(letter);
        info.writer = writer;
        info.vendor = vendor;
        info.product = product;
        ASSERT_TRUE(store().createDrive(info).ok());
    }

    void insert(const MediumState &medium, char letter = 'E')
    {
        ASSERT_TRUE(recorder(letter).insertMedium(medium).ok());
    }

    void setFaults(const FaultPlan &faults, char letter = 'E') { ASSERT_TRUE(recorder(letter).setFaults(faults).ok()); }

    // A window whose engine is active with the drives of the folder, drive
    // list filled as the drive scan fills it, first drive selected.
    EngineWindow &window()
    {
        if (!m_window) {
            m_window = std::make_unique<EngineWindow>();
            m_window->burner->SetActive(true);
            for (int i = 1; i <= m_window->burner->DeviceCount(); ++i)
                m_window->cb_Drive->addItem(m_window->burner->Devices(i));
            m_window->cb_Drive->setCurrentIndex(0);
            m_window->burner->SetBurnDevice(1);
        }
        return *m_window;
    }

    // A file of `size` bytes in the temporary folder.
    QString makeFile(const QString &name, qint64 size)
    {
        return TestFiles::makeFile(m_tmp.filePath(name), size, 'c');
    }

    // Burns one session of a single file through the window's component
    // onto the burn device, delivering its events here.
    void burnSession(const QString &file, bool finalize = false, TProjectType type = ptData)
    {
        TFoxBurnerSDK &sdk = *window().burner;
        sdk.ClearAll();
        sdk.SetProjectType(type);
        sdk.Options().Switches.setFlag(osFinalize, finalize);
        sdk.Options().VolumeLabel = QStringLiteral("SESSION");
        sdk.AddFile(file, QStringLiteral("\\"), QFileInfo(file).fileName().toUpper());
        ASSERT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
        sdk.Prepare();
        ASSERT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            sdk.Burn();
            finished = true;
        });
        QElapsedTimer clock;
        clock.start();
        while (!finished) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (clock.elapsed() > 60000) {
                ADD_FAILURE() << "burn did not end";
                sdk.Abort();
                break;
            }
        }
        worker.join();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_tmp;
    QString m_root;
    std::unique_ptr<EngineWindow> m_window;
};

} // namespace drivestest
