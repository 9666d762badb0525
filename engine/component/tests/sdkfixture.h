#pragma once
// Shared set-up of the component tests: a private virtual drive folder, a
// folder of source files, an active component, and a way to run Burn on a
// worker thread while this (the component's) thread delivers the events.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "engine/devices/writehooks.h"
#include "tests/support/testfiles.h"

namespace corvanth::engine::test {

// Everything the component emitted, in order, with the thread it ran on.
struct EventLog {
    struct Process { float percent; double written; double size; float deviceBuffer; };
    QStringList order; // "process", "finalize", "done"
    QVector<Process> process;
    QStringList burnDone;
    QStringList eraseDone;
    bool offThread = false; // an event ran on another thread than the component's

    void attach(TFoxBurnerSDK &sdk)
    {
        QObject::connect(&sdk, &TFoxBurnerSDK::OnProcess, &sdk,
                         [this, &sdk](QObject *, float pct, float buffer, float, double written, double size) {
                             check(sdk);
                             order << QStringLiteral("process");
                             process.push_back({pct, written, size, buffer});
                         });
        QObject::connect(&sdk, &TFoxBurnerSDK::OnFinalize, &sdk, [this, &sdk](QObject *) {
            check(sdk);
            order << QStringLiteral("finalize");
        });
        QObject::connect(&sdk, &TFoxBurnerSDK::OnBurnDone, &sdk, [this, &sdk](QObject *, const QString &e) {
            check(sdk);
            order << QStringLiteral("done");
            burnDone << e;
        });
        QObject::connect(&sdk, &TFoxBurnerSDK::OnEraseDone, &sdk, [this, &sdk](QObject *, const QString &e) {
            check(sdk);
            eraseDone << e;
        });
    }
    void check(TFoxBurnerSDK &sdk)
    {
        if (QThread::currentThread() != sdk.thread())
            offThread = true;
    }
};

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_root = m_tmp.filePath(QStringLiteral("drives"));
        setenv("CORVANTH_VRECORDER_DIR", m_root.toLocal8Bit().constData(), 1);
        QDir().mkpath(src());
        m_sdk = std::make_unique<TFoxBurnerSDK>();
        m_log.attach(*m_sdk);
    }
    void TearDown() override
    {
        *m_abortSent = true;
        m_sdk.reset();
        setWhileWriting({});
        unsetenv("CORVANTH_VRECORDER_DIR");
    }

    QString src() const { return m_tmp.filePath(QStringLiteral("src")); }
    QString tmp(const QString &name) const { return m_tmp.filePath(name); }
    VirtualDriveStore store() const { return VirtualDriveStore(m_root.toStdString()); }
    VirtualRecorder recorder(char letter = 'E') const { return VirtualRecorder(store().driveDir(letter)); }

    // Puts a fresh medium into drive E (created on first use) and activates the component.
    void useMedium(int typeCode, int64_t capacity = -1)
    {
        ASSERT_TRUE(store().ensureInitialized().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(typeCode, capacity)).ok());
        if (!m_sdk->Active())
            m_sdk->SetActive(true);
        m_sdk->SetBurnDevice(1);
        ASSERT_EQ(m_sdk->LastError(), 0);
    }

    // A source file of `size` bytes of a repeating pattern; returns its path.
    QString makeFile(const QString &relative, qint64 size, char seed = 'a')
    {
        return TestFiles::makeFile(src() + QLatin1Char('/') + relative, size, seed, TestFiles::Content::Pattern);
    }

    // Runs Burn on a worker thread, delivering its events here; returns when
    // Burn has returned. On a stuck burn it aborts, so the test cannot hang.
    void burnOnWorker(int timeoutMs = 60000, const std::function<void()> &whileBurning = {})
    {
        runOnWorker([this] { m_sdk->Burn(); }, timeoutMs, whileBurning);
    }

    // The same for any burning call (BurnISO).
    void runOnWorker(const std::function<void()> &call, int timeoutMs = 60000,
                     const std::function<void()> &whileBurning = {})
    {
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            call();
            finished = true;
        });
        QElapsedTimer clock;
        clock.start();
        bool aborted = false;
        while (!finished) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (whileBurning)
                whileBurning();
            if (!aborted && clock.elapsed() > timeoutMs) {
                ADD_FAILURE() << "burn did not end in time";
                m_sdk->Abort();
                aborted = true;
            }
        }
        worker.join();
        QCoreApplication::processEvents();
    }

    // What a burn on a worker runs meanwhile to abort it once `events`
    // progress events arrived. The recorder's write is held after each run
    // of sectors until then, so that the abort lands in the middle of the
    // burn however slow the test runs (on a paced write alone the burn may
    // end first); the write goes on at the latest after a minute.
    std::function<void()> abortAfterProgress(int events = 2)
    {
        *m_abortSent = false;
        setWhileWriting([sent = m_abortSent] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!*sent && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        return [this, events] {
            if (!*m_abortSent && m_log.process.size() >= events) {
                m_sdk->Abort();
                *m_abortSent = true;
            }
        };
    }
    bool abortSent() const { return *m_abortSent; }

    // Burns on a worker and aborts once `events` progress events arrived;
    // false when the burn ended before that.
    bool burnAbortingAfterProgress(int events = 2)
    {
        burnOnWorker(60000, abortAfterProgress(events));
        return abortSent();
    }

    // vrecorder's extract of a CD in drive E: a cue sheet at `sheet` and the
    // BIN beside it (2352-byte sectors from LBA 0), whose bytes it returns.
    QByteArray extractCdBin(const QString &sheet)
    {
        int code = -1;
        const QByteArray text = run(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                                    {QStringLiteral("--dir"), m_root, QStringLiteral("extract"), QStringLiteral("E"), sheet},
                                    &code);
        EXPECT_EQ(code, 0) << text.toStdString();
        QFile bin(QFileInfo(sheet).path() + QLatin1Char('/') + QFileInfo(sheet).completeBaseName() + QStringLiteral(".bin"));
        EXPECT_TRUE(bin.open(QIODevice::ReadOnly));
        return bin.readAll();
    }

    // Copies the disc in drive E up to the end of its last session into an image file.
    QString extractDisc()
    {
        const QString image = tmp(QStringLiteral("disc.iso"));
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                {QStringLiteral("--dir"), m_root, QStringLiteral("extract"), QStringLiteral("E"), image});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return image;
    }

    static QByteArray run(const QString &program, const QStringList &args, int *exitCode = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(60000);
        if (exitCode)
            *exitCode = p.exitCode();
        return p.readAll();
    }

    QTemporaryDir m_tmp;
    QString m_root;
    std::unique_ptr<TFoxBurnerSDK> m_sdk;
    EventLog m_log;
    // Shared with the write hook of abortAfterProgress.
    std::shared_ptr<std::atomic<bool>> m_abortSent = std::make_shared<std::atomic<bool>>(false);
};

} // namespace corvanth::engine::test
