// Audio CD benchmark, through the engine component as the audio program
// drives it:
//   1. adding 500 tracks: the add dialog's probe of each file (the engine
//      takes it as a track, its length, its tags), with the memory in use
//      after every hundred;
//   2. a 74-minute compilation decoded into a virtual CD-R, once as 20
//      tracks and once as 99: Prepare (every track decoded for its exact
//      length) and Burn (decoded again into the recorder), with the peak
//      memory of each;
//   3. against one ffmpeg run decoding the same files to 16-bit PCM
//      (`ffmpeg -i ... -f s16le`) into a file on the same disk.
// The sources are tones ffmpeg makes once, in four formats (MP3, FLAC, Ogg
// Vorbis, AAC); the tracks are links to them, so every track is decoded in
// full but the sources take little room.
//
//   audiobench [--dir FOLDER] [--keep]
//
// Default folder /tmp/corvanth-audiobench. Run by hand (bench/audiorun.sh);
// never part of the test suite.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include "audiocompiler/adding/trackprobe.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

using namespace corvanth::engine;

namespace {

struct Format {
    const char *ext;
    const char *codec;
};
const Format kFormats[] = {{"mp3", "libmp3lame"}, {"flac", "flac"}, {"ogg", "libvorbis"}, {"m4a", "aac"}};

// The resident memory of this process in MB, and the highest seen since
// reset(), sampled every 5 ms on a thread of its own.
class MemoryWatch {
public:
    MemoryWatch() : m_thread([this] { run(); }) {}
    ~MemoryWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    static double now()
    {
        long pages = 0, resident = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
    }
    void reset() { m_peak = now(); }
    double peak() const { return m_peak; }

private:
    void run()
    {
        while (!m_stop) {
            const double r = now();
            if (r > m_peak)
                m_peak = r;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A tagged tone of `seconds` in every format; the paths, one per format.
QStringList makeSources(const QDir &dir, const QString &name, int seconds)
{
    QStringList paths;
    for (const Format &f : kFormats) {
        const QString path = dir.filePath(name + QLatin1Char('.') + QString::fromLatin1(f.ext));
        if (!run(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("aevalsrc=0.4*sin(440*2*PI*t)|0.3*sin(550*2*PI*t):s=44100:d=%1").arg(seconds),
                  QStringLiteral("-c:a"), QString::fromLatin1(f.codec), QStringLiteral("-metadata"),
                  QStringLiteral("title=Tone ") + name, QStringLiteral("-metadata"), QStringLiteral("artist=Bench"),
                  path})) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(path));
            std::exit(1);
        }
        paths << path;
    }
    return paths;
}

// `count` links in `dir` to the sources in turn.
QStringList linkTracks(const QDir &dir, const QString &prefix, const QStringList &sources, int count)
{
    QStringList links;
    for (int i = 0; i < count; ++i) {
        const QString &target = sources[i % sources.size()];
        const QString link = dir.filePath(QStringLiteral("%1%2.%3").arg(prefix).arg(i, 3, 10, QLatin1Char('0'))
                                              .arg(QFileInfo(target).suffix()));
        QFile::link(target, link);
        links << link;
    }
    return links;
}

double elapsed(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

struct BurnFigures {
    double prepare = 0, burn = 0, peakMb = 0, baseMb = 0;
    QString error;
};

BurnFigures burnCompilation(const QString &drives, const QStringList &tracks)
{
    BurnFigures fig;
    VirtualDriveStore store(drives.toStdString());
    if (!VirtualRecorder(store.driveDir('E')).insertMedium(MediumState::blank(mtcCD_R))) {
        fig.error = QStringLiteral("cannot insert a CD-R");
        return fig;
    }
    TFoxBurnerSDK sdk;
    sdk.SetActive(true);
    sdk.SetBurnDevice(1);
    sdk.SetProjectType(ptAudio);
    sdk.Options().WriteMethod = wmDAO;
    for (const QString &t : tracks) {
        sdk.AddFile(t, QStringLiteral("\\"), QString(), false, spDontSavePath);
        if (sdk.LastError() != 0) {
            fig.error = sdk.LastErrorText();
            return fig;
        }
    }
    QObject::connect(&sdk, &TFoxBurnerSDK::OnBurnDone, &sdk,
                     [&fig](QObject *, const QString &error) { fig.error = error; });
    static MemoryWatch memory;
    memory.reset();
    fig.baseMb = MemoryWatch::now();
    QElapsedTimer clock;
    clock.start();
    sdk.Prepare();
    fig.prepare = elapsed(clock);
    if (sdk.LastError() != 0) {
        fig.error = sdk.LastErrorText();
        return fig;
    }
    clock.restart();
    sdk.Burn();
    fig.burn = elapsed(clock);
    QCoreApplication::processEvents();
    fig.peakMb = memory.peak();
    return fig;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString root = QStringLiteral("/tmp/corvanth-audiobench");
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QStringLiteral("--dir") && i + 1 < argc)
            root = QString::fromLocal8Bit(argv[++i]);
        else if (a == QStringLiteral("--keep"))
            keep = true;
    }
    QDir(root).removeRecursively();
    QDir dir(root);
    dir.mkpath(QStringLiteral("tracks"));
    const QString drives = dir.filePath(QStringLiteral("drives"));
    qputenv("CORVANTH_VRECORDER_DIR", drives.toLocal8Bit());
    if (!VirtualDriveStore(drives.toStdString()).ensureInitialized()) {
        std::fprintf(stderr, "cannot create the recorder\n");
        return 1;
    }

    std::printf("making the sources with ffmpeg ...\n");
    std::fflush(stdout);
    // 20 x 222 s and 99 x 45 s: two compilations of about 74 minutes.
    const QStringList longSources = makeSources(dir, QStringLiteral("long"), 222);
    const QStringList shortSources = makeSources(dir, QStringLiteral("short"), 45);
    QDir tracksDir(dir.filePath(QStringLiteral("tracks")));

    // 1. Adding 500 tracks.
    const QStringList five = linkTracks(tracksDir, QStringLiteral("add"), longSources + shortSources, 500);
    {
        TFoxBurnerSDK sdk;
        sdk.SetActive(true);
        sdk.SetProjectType(ptAudio);
        std::printf("\nadding 500 tracks (probe: engine track, length, tags)\n");
        const double before = MemoryWatch::now();
        QElapsedTimer clock;
        clock.start();
        long long seconds = 0;
        int refused = 0;
        for (int i = 0; i < five.size(); ++i) {
            const TrackProbe::Result r = TrackProbe::Probe(sdk, five[i], false);
            seconds += r.seconds;
            refused += r.error != 0 || r.title.isEmpty();
            if ((i + 1) % 100 == 0)
                std::printf("  %3d tracks  %6.2f s  resident %6.1f MB (%+.1f MB since the first)\n", i + 1,
                            elapsed(clock), MemoryWatch::now(), MemoryWatch::now() - before);
        }
        const double total = elapsed(clock);
        std::printf("  %.2f s in all, %.1f ms a track; %lld s of music; %d refused or untagged\n", total,
                    total * 1000 / five.size(), seconds, refused);
    }

    // 2. and 3. Decoding 74 minutes.
    const double mb = 74.0 * 60 * 44100 * 4 / 1e6;
    for (const auto &[count, sources] : {std::pair{20, longSources}, std::pair{99, shortSources}}) {
        const QStringList tracks = linkTracks(tracksDir, QStringLiteral("cd%1-").arg(count), sources, count);
        const BurnFigures fig = burnCompilation(drives, tracks);
        if (!fig.error.isEmpty()) {
            std::fprintf(stderr, "the burn failed: %s\n", qPrintable(fig.error));
            return 1;
        }
        QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
        QString graph;
        for (int i = 0; i < tracks.size(); ++i) {
            args << QStringLiteral("-i") << tracks[i];
            graph += QStringLiteral("[%1:a]").arg(i);
        }
        const QString pcm = dir.filePath(QStringLiteral("ffmpeg.pcm"));
        args << QStringLiteral("-filter_complex") << graph + QStringLiteral("concat=n=%1:v=0:a=1").arg(tracks.size())
             << QStringLiteral("-f") << QStringLiteral("s16le") << QStringLiteral("-ar") << QStringLiteral("44100")
             << QStringLiteral("-ac") << QStringLiteral("2") << pcm;
        QElapsedTimer clock;
        clock.start();
        if (!run(QStringLiteral("ffmpeg"), args) || !run(QStringLiteral("sync"), {pcm})) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
        const double ffmpeg = elapsed(clock);
        QFile::remove(pcm);

        std::printf("\n74 minutes as %d tracks (%.0f MB of PCM)\n", count, mb);
        std::printf("  Prepare (decode for lengths)  %6.2f s  %6.1f MB/s\n", fig.prepare, mb / fig.prepare);
        std::printf("  Burn (decode into recorder)   %6.2f s  %6.1f MB/s\n", fig.burn, mb / fig.burn);
        std::printf("  ffmpeg -f s16le, one run      %6.2f s  %6.1f MB/s  (Burn %.2fx, Prepare + Burn %.2fx)\n",
                    ffmpeg, mb / ffmpeg, fig.burn / ffmpeg, (fig.prepare + fig.burn) / ffmpeg);
        std::printf("  resident memory %.1f MB before, peak %.1f MB during Prepare and Burn\n", fig.baseMb,
                    fig.peakMb);
    }
    if (!keep)
        QDir(root).removeRecursively();
    return 0;
}
