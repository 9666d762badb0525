// Burn benchmark: the data disc program burns a generated compilation to a
// virtual recorder through its own window (the unattended "-B -X" road),
// compared with a plain copy of the same files into one file on the same
// disk. While it burns, the window's event loop and its progress refresh are
// watched: the longest stall of the loop and the longest gap between two
// progress refreshes.
//
//   burnbench [--mb TOTAL_MB] [--files N] [--dir FOLDER] [--keep]
//
// Defaults: 4096 MB in 4 files under /tmp/corvanth-burnbench. Run by hand
// (bench/burnrun.sh); never part of the test suite.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "bench/programworld.h"
#include "datacompiler/ledgerine/commandline.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

using namespace corvanth::engine;

namespace {

struct Options
{
    qint64 totalMB = 4096;
    int files = 4;
    QString dir = QStringLiteral("/tmp/corvanth-burnbench");
    bool keep = false;
};

Options ParseArguments(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const QString next = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (a == QStringLiteral("--mb")) {
            o.totalMB = next.toLongLong();
            ++i;
        } else if (a == QStringLiteral("--files")) {
            o.files = std::max(1, next.toInt());
            ++i;
        } else if (a == QStringLiteral("--dir")) {
            o.dir = next;
            ++i;
        } else if (a == QStringLiteral("--keep")) {
            o.keep = true;
        }
    }
    return o;
}

// Incompressible files, made once and kept between runs with --keep.
bool MakeSource(const QString &folder, const Options &o)
{
    const QString marker = folder + QStringLiteral("/.done-%1-%2").arg(o.totalMB).arg(o.files);
    if (QFile::exists(marker))
        return true;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const qint64 each = o.totalMB * 1048576 / o.files;
    std::mt19937_64 random(42);
    std::vector<quint64> block(1 << 17);
    for (int i = 0; i < o.files; ++i) {
        QFile f(folder + QStringLiteral("/part%1.bin").arg(i + 1));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (qint64 done = 0; done < each;) {
            for (auto &v : block)
                v = random();
            const qint64 n = std::min<qint64>(qint64(block.size() * 8), each - done);
            if (f.write(reinterpret_cast<const char *>(block.data()), n) != n)
                return false;
            done += n;
        }
    }
    QFile(marker).open(QIODevice::WriteOnly);
    return true;
}

qint64 SourceBytes(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
        total += info.size();
    return total;
}

// Reads every file once so that the copy and the burn start alike.
void WarmCache(const QString &folder)
{
    std::vector<char> buffer(1 << 20);
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(info.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly))
            while (f.read(buffer.data(), qint64(buffer.size())) > 0) {
            }
    }
}

// The plain copy: all files into one file, synced to the disk as the
// recorder syncs its medium.
double PlainCopySeconds(const QString &folder, const QString &target)
{
    QElapsedTimer clock;
    clock.start();
    const int out = ::open(target.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        return -1;
    std::vector<char> buffer(1 << 20);
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files)) {
        const int in = ::open(info.absoluteFilePath().toLocal8Bit().constData(), O_RDONLY);
        if (in < 0)
            continue;
        ssize_t got;
        while ((got = ::read(in, buffer.data(), buffer.size())) > 0) {
            if (::write(out, buffer.data(), size_t(got)) != got)
                break;
        }
        ::close(in);
    }
    ::fdatasync(out);
    ::close(out);
    const double seconds = clock.nsecsElapsed() / 1e9;
    QFile::remove(target);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = ParseArguments(argc, argv);
    const QString source = o.dir + QStringLiteral("/src");
    const QString drives = o.dir + QStringLiteral("/drives");
    bench::enterProgramWorld(o.dir, "[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\nVerify=0\nAutoISO=0\nISOFileSystem=1\n"
                               "FileLength=2\n");
    QApplication app(argc, argv);

    std::printf("generating %lld MB in %d files under %s ...\n", o.totalMB, o.files, qPrintable(source));
    if (!MakeSource(source, o)) {
        std::fprintf(stderr, "cannot write the source files\n");
        return 1;
    }
    const qint64 bytes = SourceBytes(source);
    VirtualDriveStore store(drives.toStdString());
    if (!store.ensureInitialized().ok()
        || !VirtualRecorder(store.driveDir('E')).insertMedium(MediumState::blank(18)).ok()) { // BD-R
        std::fprintf(stderr, "cannot set up the virtual recorder\n");
        return 1;
    }

    WarmCache(source);
    // The copy runs beside an idle event loop, whose stalls are the
    // machine's own baseline for the ones measured during the burn.
    double copySeconds = -1;
    qint64 copyStall = 0;
    {
        std::atomic<bool> copied{false};
        std::thread copier([&] {
            copySeconds = PlainCopySeconds(source, o.dir + QStringLiteral("/copy.bin"));
            copied = true;
        });
        QElapsedTimer idle;
        idle.start();
        qint64 last = 0;
        while (!copied) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
            const qint64 now = idle.nsecsElapsed();
            copyStall = std::max(copyStall, now - last);
            last = now;
        }
        copier.join();
    }

    QPointer<Tfrm_Main> window = new Tfrm_Main;
    ReadCommandLine({QStringLiteral("data"), source + QStringLiteral("/*"), QStringLiteral("E"), QStringLiteral("-B"),
                     QStringLiteral("BENCH"), QStringLiteral("-X")},
                    *window);

    // Watchers of the burn: its start and end, the loop's stalls and the
    // progress refresh.
    QElapsedTimer clock;
    clock.start();
    qint64 burnStart = -1, burnEnd = -1, lastTick = -1, maxStall = 0, lastRefresh = -1, maxRefreshGap = 0;
    int refreshes = 0;
    // Stalls of 25 ms or more: when in the burn they happened.
    std::vector<std::pair<double, double>> stalls;
    QObject::connect(window->sdk_Burner, &TFoxBurnerSDK::OnProcess, window, [&] {
        if (burnStart < 0)
            burnStart = clock.nsecsElapsed();
    });
    QObject::connect(window->sdk_Burner, &TFoxBurnerSDK::OnBurnDone, window, [&](QObject *, const QString &e) {
        burnEnd = clock.nsecsElapsed();
        if (!e.isEmpty())
            std::fprintf(stderr, "burn failed: %s\n", qPrintable(e));
    });
    QObject::connect(window->tmr_Progress, &QTimer::timeout, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (burnStart >= 0 && burnEnd < 0) {
            if (lastRefresh >= 0)
                maxRefreshGap = std::max(maxRefreshGap, now - lastRefresh);
            ++refreshes;
        }
        lastRefresh = now;
    });
    QTimer loopProbe;
    QObject::connect(&loopProbe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (burnStart >= 0 && burnEnd < 0 && lastTick >= 0) {
            maxStall = std::max(maxStall, now - lastTick);
            if (now - lastTick >= 25000000)
                stalls.push_back({(lastTick - burnStart) / 1e9, (now - lastTick) / 1e6});
        }
        lastTick = now;
    });
    loopProbe.start(5);

    window->show();
    // The window closes itself after the job ("-X").
    while (window)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    const double burnSeconds = burnStart >= 0 && burnEnd > burnStart ? (burnEnd - burnStart) / 1e9 : -1;
    const double mb = bytes / 1048576.0;
    std::printf("\n%-34s %10s %10s\n", "", "seconds", "MB/s");
    std::printf("%-34s %10.2f %10.0f\n", "plain copy (read, write, sync)", copySeconds, mb / copySeconds);
    std::printf("%-34s %10.2f %10.0f\n", "burn to the virtual recorder", burnSeconds, mb / burnSeconds);
    std::printf("burn / copy time: %.2f\n", burnSeconds / copySeconds);
    std::printf("progress refreshes during the burn: %d, longest gap %.0f ms\n", refreshes, maxRefreshGap / 1e6);
    std::printf("longest stall of the window's event loop during the burn: %.0f ms\n", maxStall / 1e6);
    std::printf("longest stall of an idle loop beside the plain copy (5 ms steps): %.0f ms\n", copyStall / 1e6);

    for (const auto &[at, ms] : stalls)
        std::printf("  stall of %.0f ms at %.2f s into the burn\n", ms, at);

    if (!o.keep)
        QDir(source).removeRecursively();
    QDir(drives).removeRecursively();
    return burnSeconds > 0 ? 0 : 1;
}
