// preparecancel: how soon the engine's Prepare stops after Abort. Hands every
// file below SOURCE_FOLDER to the component the way the programs' prepare
// walk does, with the data disc program's arrangement comparison, times one
// whole Prepare, then runs it again on a worker and calls Abort after
// --after milliseconds (default: half of the whole Prepare) from this thread,
// as the Prepare dialog's Cancel does.
//
//   preparecancel [--after MS] SOURCE_FOLDER
//
// Run by hand (the 100,000-file tree of benchtrees.sh: SMALL_FILES); never
// part of the test suite.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/component/tfoxburnersdk.h"

namespace {

long addFolder(TFoxBurnerSDK &sdk, const QString &source, const QString &target)
{
    long files = 0;
    const QFileInfoList entries = QDir(source).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir()) {
            sdk.CreateDir(fi.fileName(), target);
            files += addFolder(sdk, fi.filePath(), target + QLatin1Char('\\') + fi.fileName());
        } else if (sdk.AddFile(fi.filePath(), target, fi.fileName())) {
            ++files;
        }
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    long after = -1;
    QString source;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--after" && i + 1 < argc)
            after = std::atol(argv[++i]);
        else
            source = QString::fromLocal8Bit(argv[i]);
    }
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        std::fprintf(stderr, "usage: preparecancel [--after MS] SOURCE_FOLDER\n");
        return 2;
    }
    QTemporaryDir work;
    setenv("CORVANTH_VRECORDER_DIR", work.filePath(QStringLiteral("drives")).toLocal8Bit().constData(), 1);
    TFoxBurnerSDK sdk;
    sdk.SetEnableImageDevice(true);
    sdk.SetActive(true);
    sdk.SetBurnDevice(1);
    sdk.SetImageFilePath(work.filePath(QStringLiteral("out.iso")));
    sdk.SetProjectType(ptData);
    sdk.Options().Switches.setFlag(osJolietFileSystem, true);
    sdk.SetOnCompareFilesForArrangement([](QObject *, const TFileEntry &a, const TFileEntry &b, bool &first) {
        first = a.UserParam > b.UserParam;
    });

    QElapsedTimer clock;
    clock.start();
    const long files = addFolder(sdk, source, QStringLiteral("\\"));
    std::printf("walk       %.3f s, %ld files\n", clock.elapsed() / 1000.0, files);

    clock.restart();
    sdk.Prepare();
    const long whole = long(clock.elapsed());
    std::printf("prepare    %.3f s (error %d)\n", whole / 1000.0, sdk.LastError());
    if (after < 0)
        after = whole / 2;

    std::atomic<bool> done{false};
    QElapsedTimer sinceAbort;
    std::thread worker([&] {
        sdk.Prepare();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(after));
    sinceAbort.start();
    sdk.Abort();
    worker.join();
    std::printf("abort at   %.3f s: Prepare returned %.3f s later (error %d: %s)\n", after / 1000.0,
                sinceAbort.elapsed() / 1000.0, sdk.LastError(), qPrintable(sdk.LastErrorText()));
    return 0;
}
