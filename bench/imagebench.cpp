// Image burner benchmark: the image burner burns images unattended through
// its own window ("IMAGE E -B -X") to a virtual recorder: a 4 GB ISO to a
// DVD-R against cp + sync of the same file, and a 700 MB CUE/BIN and a
// 700 MB NRG to a CD against cat of the same bytes into a file + sync.
// Each burn is split into its phases: start-up, disc check and prepare (up
// to the first progress event), writing (to the finalize event), closing
// the session (to the burn-done event) and the end of the copy (to the
// window's close).
//
//   imagebench [--iso-mb N] [--cd-mb N] [--dir FOLDER] [--keep]
//
// Defaults: 4096 MB ISO, 700 MB CD images under /tmp/corvanth-imagebench;
// --keep leaves the generated images for the next run. Run by hand
// (bench/imagerun.sh); never part of the test suite.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <random>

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

// The plain copy, synced as the recorder syncs: "cp FILE TARGET" or
// "cat FILE > TARGET".
double PlainCopySeconds(const QString &command, const QString &file, const QString &target)
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    if (command == QStringLiteral("cat")) {
        p.setStandardOutputFile(target);
        p.start(command, {file});
    } else {
        p.start(command, {file, target});
    }
    p.waitForFinished(-1);
    QProcess::execute(QStringLiteral("sync"), {target});
    const double seconds = clock.nsecsElapsed() / 1e9;
    QFile::remove(target);
    return p.exitCode() == 0 ? seconds : -1;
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

struct Phases
{
    double prepare = -1, write = -1, close = -1, end = -1;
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
    clock.start();
    window->show();
    while (window)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 closed = clock.nsecsElapsed();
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

void Report(const char *what, qint64 bytes, const Phases &p, const char *copyName, double copy)
{
    const double mb = bytes / 1048576.0;
    std::printf("\n%s: %.0f MB\n", what, mb);
    if (!p.error.isEmpty()) {
        std::printf("  burn failed: %s\n", qPrintable(p.error));
        return;
    }
    std::printf("  %-36s %8.2f s\n", "start-up, disc check, prepare", p.prepare);
    std::printf("  %-36s %8.2f s  %7.1f MB/s\n", "writing", p.write, mb / p.write);
    std::printf("  %-36s %8.2f s\n", "closing the session", p.close);
    std::printf("  %-36s %8.2f s\n", "end of the copy (log, close)", p.end);
    std::printf("  %-36s %8.2f s  %7.1f MB/s\n", "whole burn", p.total(), mb / p.total());
    std::printf("  %-36s %8.2f s  %7.1f MB/s  (burn %.2fx)\n", copyName, copy, mb / copy, p.total() / copy);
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
        const char *what, *image, *read, *copyName, *copyCommand;
        int medium;            // DVD-R or CD-R
        std::int64_t capacity; // sectors; -1 for the medium's own
    };
    const Run runs[] = {
        {"ISO to a DVD-R", "image.iso", "image.iso", "cp + sync", "cp", MediumCode::DVD_R, -1},
        {"CUE/BIN to a CD-R", "image.cue", "image.bin", "cat + sync", "cat", MediumCode::CD_R, 400000},
        {"NRG to a CD-R", "image.nrg", "image.nrg", "cat + sync", "cat", MediumCode::CD_R, 400000},
    };
    for (const Run &r : runs) {
        if (!recorder.insertMedium(MediumState::blank(r.medium, r.capacity)).ok()) {
            std::fprintf(stderr, "cannot insert the medium\n");
            return 1;
        }
        const QString read = images + QLatin1Char('/') + QString::fromLatin1(r.read);
        WarmCache(read);
        const double copy = PlainCopySeconds(QString::fromLatin1(r.copyCommand), read, o.dir + QStringLiteral("/copy"));
        WarmCache(read);
        const Phases p = Burn(images + QLatin1Char('/') + QString::fromLatin1(r.image));
        Report(r.what, QFileInfo(read).size(), p, r.copyName, copy);
    }
    if (!o.keep)
        QDir(o.dir).removeRecursively();
    return 0;
}
