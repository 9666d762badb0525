// Image burner benchmark: the image burner burns images unattended through
// its own window ("IMAGE E -B -X") to a virtual recorder, side by side with
// the same bytes written plainly, in alternating rounds: a 4 GB ISO to a
// DVD-R against dd oflag=direct bs=4M and cp + sync of the same file, and a
// 700 MB CUE/BIN and a 700 MB NRG (one MODE1 track, whose sectors are built
// whole) to a CD against cat of the same bytes into a file + sync. Medians
// of the rounds, with the burn's ratio to each plain copy, and each burn
// split into its phases: start-up, disc check and prepare (up to the first
// progress event), writing (to the finalize event), closing the session
// (to the burn-done event) and the end of the copy (to the window's close).
//
//   imagebench [--iso-mb N] [--cd-mb N] [--rounds N] [--only iso|bin|nrg] [--dir FOLDER] [--keep]
//
// Defaults: 4096 MB ISO, 700 MB CD images under /tmp/corvanth-imagebench,
// 5 rounds; --keep leaves the generated images for the next run. Run by
// hand (bench/imagerun.sh); never part of the test suite.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <vector>

#include "bench/programworld.h"
#include "bench/benchtools.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "engine/image/tests/nrgfixture.h"
#include "imageburner/kilnprint/commandline.h"
#include "imageburner/kilnprint/tfrm_main.h"

using namespace corvanth::engine;

namespace {

struct Options
{
    qint64 isoMB = 4096;
    qint64 cdMB = 700;
    int rounds = 5;
    QString only;
    QString dir;
    bool keep = false;
};

Options ParseArguments(int argc, char **argv)
{
    const bench::FolderArgs folder = bench::folderArgs(argc, argv, "/tmp/corvanth-imagebench");
    Options o;
    o.dir = QString::fromStdString(folder.dir);
    o.keep = folder.keep;
    for (int i = 1; i + 1 < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QStringLiteral("--iso-mb"))
            o.isoMB = QString::fromLocal8Bit(argv[++i]).toLongLong();
        else if (a == QStringLiteral("--cd-mb"))
            o.cdMB = QString::fromLocal8Bit(argv[++i]).toLongLong();
        else if (a == QStringLiteral("--rounds"))
            o.rounds = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (a == QStringLiteral("--only"))
            o.only = QString::fromLocal8Bit(argv[++i]);
    }
    return o;
}

// `bytes` incompressible bytes appended to an open file.
bool AppendNoise(QFile &f, qint64 bytes, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<quint64> block(1 << 17);
    for (qint64 done = 0; done < bytes;) {
        for (auto &v : block)
            v = random();
        const qint64 n = std::min<qint64>(qint64(block.size() * 8), bytes - done);
        if (f.write(reinterpret_cast<const char *>(block.data()), n) != n)
            return false;
        done += n;
    }
    return true;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The three images, made once (kept with --keep).
bool MakeImages(const QString &folder, const Options &o)
{
    const QString marker = folder + QStringLiteral("/.done-%1-%2").arg(o.isoMB).arg(o.cdMB);
    if (QFile::exists(marker))
        return true;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile iso(folder + QStringLiteral("/image.iso"));
    if (!iso.open(QIODevice::WriteOnly) || !AppendNoise(iso, o.isoMB * 1048576 / 2048 * 2048, 1))
        return false;
    iso.close();

    // A single-FILE sheet of ten audio tracks, each but the first with a
    // two-second INDEX 00.
    const qint64 sectors = o.cdMB * 1048576 / 2352;
    QFile bin(folder + QStringLiteral("/image.bin"));
    if (!bin.open(QIODevice::WriteOnly) || !AppendNoise(bin, sectors * 2352, 2))
        return false;
    bin.close();
    QByteArray sheet = "FILE \"image.bin\" BINARY\n";
    for (int t = 0; t < 10; ++t) {
        const qint64 start = sectors / 10 * t;
        auto msf = [](qint64 s) {
            return QStringLiteral("%1:%2:%3").arg(s / 4500, 2, 10, QLatin1Char('0')).arg(s / 75 % 60, 2, 10, QLatin1Char('0'))
                .arg(s % 75, 2, 10, QLatin1Char('0')).toLatin1();
        };
        sheet += "  TRACK " + QByteArray::number(t + 1).rightJustified(2, '0') + " AUDIO\n";
        if (t > 0)
            sheet += "    INDEX 00 " + msf(start - 150) + "\n";
        sheet += "    INDEX 01 " + msf(start) + "\n";
    }
    if (!WriteFile(folder + QStringLiteral("/image.cue"), sheet))
        return false;

    // One MODE1/2048 track in a Nero v2 image, its 150 sectors before
    // address 0 held in the file as Nero writes them, then the chunk chain.
    namespace fx = corvanth::engine::image::test;
    std::vector<fx::NrgTrack> tracks = {{0x00, 2048, 150, o.cdMB * 1048576 / 2048 - 150, 1, {}}};
    const std::vector<std::uint64_t> offsets = fx::layNrgTracks(tracks);
    const fx::Bytes chain = fx::nrgChain(tracks, offsets);
    QFile nrg(folder + QStringLiteral("/image.nrg"));
    if (!nrg.open(QIODevice::WriteOnly) || !AppendNoise(nrg, qint64(offsets.back()), 3)
        || nrg.write(reinterpret_cast<const char *>(chain.data()), qint64(chain.size())) != qint64(chain.size()))
        return false;
    nrg.close();
    QFile(marker).open(QIODevice::WriteOnly);
    return true;
}

// The plain copy, synced as the recorder syncs: "cp FILE TARGET",
// "cat FILE > TARGET" or "dd if=FILE of=TARGET oflag=direct bs=4M".
double PlainCopySeconds(const QString &command, const QString &file, const QString &target)
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    if (command == QStringLiteral("cat")) {
        p.setStandardOutputFile(target);
        p.start(command, {file});
    } else if (command == QStringLiteral("dd")) {
        p.start(command, {QStringLiteral("if=") + file, QStringLiteral("of=") + target, QStringLiteral("oflag=direct"),
                          QStringLiteral("bs=4M"), QStringLiteral("status=none")});
    } else {
        p.start(command, {file, target});
    }
    p.waitForFinished(-1);
    QProcess::execute(QStringLiteral("sync"), {target});
    const double seconds = clock.nsecsElapsed() / 1e9;
    QFile::remove(target);
    return p.exitCode() == 0 ? seconds : -1;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Reads the file once so that the copy and the burn start alike.
void WarmCache(const QString &path)
{
    std::vector<char> buffer(1 << 20);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        while (f.read(buffer.data(), qint64(buffer.size())) > 0) {
        }
}

// Processor seconds this process spent (all its threads, not the plain
// copies it starts): steadier than the wall time on a busy machine.
struct Cpu
{
    double user = 0, sys = 0;
    static Cpu now()
    {
        rusage u {};
        getrusage(RUSAGE_SELF, &u);
        return {u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6, u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6};
    }
};

struct Phases
{
    double prepare = -1, write = -1, close = -1, end = -1;
    double user = 0, sys = 0;
    QString error;
    double total() const { return prepare + write + close + end; }
};

// One unattended burn through the window, timed by the engine's events.
Phases Burn(const QString &image)
{
    QPointer<Tfrm_Main> window = new Tfrm_Main;
    ReadCommandLine({image, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}, *window);
    QElapsedTimer clock;
    qint64 first = -1, finalize = -1, done = -1;
    Phases p;
    QObject::connect(window->sdk_Burner, &TFoxBurnerSDK::OnProcess, window, [&] {
        if (first < 0)
            first = clock.nsecsElapsed();
    });
    QObject::connect(window->sdk_Burner, &TFoxBurnerSDK::OnFinalize, window, [&] { finalize = clock.nsecsElapsed(); });
    QObject::connect(window->sdk_Burner, &TFoxBurnerSDK::OnBurnDone, window, [&](QObject *, const QString &e) {
        done = clock.nsecsElapsed();
        p.error = e;
    });
    const Cpu before = Cpu::now();
    clock.start();
    // Waits in the event loop as the program does: a loop of timed
    // processEvents() calls spins a core the burn could use.
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (window)
        loop.exec();
    const qint64 closed = clock.nsecsElapsed();
    const Cpu after = Cpu::now();
    p.user = after.user - before.user;
    p.sys = after.sys - before.sys;
    if (first < 0 || finalize < first || done < finalize) {
        if (p.error.isEmpty())
            p.error = QStringLiteral("the burn did not run to its end");
        return p;
    }
    p.prepare = first / 1e9;
    p.write = (finalize - first) / 1e9;
    p.close = (done - finalize) / 1e9;
    p.end = (closed - done) / 1e9;
    return p;
}

struct PlainRow
{
    const char *name, *command;
    std::vector<double> seconds;
};

void Report(const char *what, qint64 bytes, const std::vector<Phases> &burns, const std::vector<PlainRow> &plain)
{
    const double mb = bytes / 1048576.0;
    std::printf("\n%s: %.0f MB, medians of %zu rounds\n", what, mb, burns.size());
    for (const Phases &p : burns)
        if (!p.error.isEmpty()) {
            std::printf("  burn failed: %s\n", qPrintable(p.error));
            return;
        }
    const auto median = [&](double Phases::*phase) {
        std::vector<double> v;
        for (const Phases &p : burns)
            v.push_back(p.*phase);
        return Median(v);
    };
    std::vector<double> totals;
    for (const Phases &p : burns)
        totals.push_back(p.total());
    const double total = Median(totals);
    std::printf("  %-36s %8.2f s\n", "start-up, disc check, prepare", median(&Phases::prepare));
    std::printf("  %-36s %8.2f s  %7.1f MB/s\n", "writing", median(&Phases::write), mb / median(&Phases::write));
    std::printf("  %-36s %8.2f s\n", "closing the session", median(&Phases::close));
    std::printf("  %-36s %8.2f s\n", "end of the copy (log, close)", median(&Phases::end));
    std::printf("  %-36s %8.2f s  %7.1f MB/s  (rounds %.2f-%.2f s)\n", "whole burn", total, mb / total,
                *std::min_element(totals.begin(), totals.end()), *std::max_element(totals.begin(), totals.end()));
    std::printf("  %-36s %8.2f s user, %.2f s system\n", "processor time of the burn", median(&Phases::user),
                median(&Phases::sys));
    for (const PlainRow &r : plain) {
        const double copy = Median(r.seconds);
        std::printf("  %-36s %8.2f s  %7.1f MB/s  (burn %.2fx; rounds %.2f-%.2f s)\n", r.name, copy, mb / copy, total / copy,
                    *std::min_element(r.seconds.begin(), r.seconds.end()), *std::max_element(r.seconds.begin(), r.seconds.end()));
    }
}

// The machine's load while the rounds ran, to judge their noise.
void ReportLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("  load average: %s", f.readLine().constData());
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = ParseArguments(argc, argv);
    const QString images = o.dir + QStringLiteral("/images");
    const QString drives = o.dir + QStringLiteral("/drives");
    bench::enterProgramWorld(o.dir, "[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nVerify=0\n");
    QApplication app(argc, argv);

    std::printf("generating the images under %s ...\n", qPrintable(images));
    if (!MakeImages(images, o)) {
        std::fprintf(stderr, "cannot write the images\n");
        return 1;
    }
    VirtualDriveStore store(drives.toStdString());
    if (!store.ensureInitialized().ok()) {
        std::fprintf(stderr, "cannot set up the virtual recorder\n");
        return 1;
    }
    VirtualRecorder recorder(store.driveDir('E'));

    struct Run {
        const char *key, *what, *image, *read;
        std::vector<PlainRow> plain;
        int medium;            // DVD-R or CD-R
        std::int64_t capacity; // sectors; -1 for the medium's own
    };
    const Run runs[] = {
        {"iso", "ISO to a DVD-R", "image.iso", "image.iso",
         {{"dd oflag=direct bs=4M + sync", "dd", {}}, {"cp + sync", "cp", {}}}, MediumCode::DVD_R, -1},
        {"bin", "CUE/BIN to a CD-R", "image.cue", "image.bin", {{"cat + sync", "cat", {}}}, MediumCode::CD_R, 400000},
        {"nrg", "NRG (MODE1) to a CD-R", "image.nrg", "image.nrg", {{"cat + sync", "cat", {}}}, MediumCode::CD_R, 400000},
    };
    for (Run r : runs) {
        if (!o.only.isEmpty() && o.only != QString::fromLatin1(r.key))
            continue;
        const QString read = images + QLatin1Char('/') + QString::fromLatin1(r.read);
        std::vector<Phases> burns;
        // The burn and the plain copies take turns, each round starting
        // with the other, so that a change of the machine's load falls on both.
        for (int round = 0; round < o.rounds; ++round) {
            const auto burn = [&] {
                if (!recorder.insertMedium(MediumState::blank(r.medium, r.capacity)).ok()) {
                    std::fprintf(stderr, "cannot insert the medium\n");
                    std::exit(1);
                }
                WarmCache(read);
                burns.push_back(Burn(images + QLatin1Char('/') + QString::fromLatin1(r.image)));
            };
            if (round % 2 == 0)
                burn();
            for (PlainRow &p : r.plain) {
                WarmCache(read);
                p.seconds.push_back(PlainCopySeconds(QString::fromLatin1(p.command), read, o.dir + QStringLiteral("/copy")));
            }
            if (round % 2 == 1)
                burn();
        }
        Report(r.what, QFileInfo(read).size(), burns, r.plain);
        ReportLoad();
    }
    if (!o.keep)
        QDir(o.dir).removeRecursively();
    return 0;
}
