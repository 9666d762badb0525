// Compilation benchmark, run by hand (never part of the test suite):
//
//   compilation_bench [SCRATCH_DIR]
//
// Builds a tree of 100,000 files in 5,000 folders (sparse files, sizes 0 to
// 4,000 bytes), then times, with the data disc window's own code:
//   - the adding dialog's scan of the tree, beside `find DIR -printf '%s\n'`;
//   - saving the compilation as a .cvfl file list and loading it back;
//   - opening the folder with the most rows and the one with the largest
//     subtree in the folder view;
//   - computing the totals from the document.
// Memory: heap in use per item, of the window after the scan and of the
// document alone.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include "datacompiler/adding/tfrm_adding.h"
#include "datacompiler/compilationwindow/tcompilationwindow.h"
#include "platform/appfolders.h"

namespace {

std::size_t heapInUse()
{
    return mallinfo2().uordblks + mallinfo2().hblkhd;
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class BenchWindow : public TCompilationWindow
{
public:
    BenchWindow()
    {
        cb_Disc->addItems({QStringLiteral("CD"), QStringLiteral("DVD")});
        cb_Disc->setCurrentIndex(1);
        cb_FS->setCurrentIndex(0);
        BindCompilationControls();
    }
    void StartUp() override {}
};

// 50 top folders of 99 sub-folders each (5,000 folders with the top ones);
// every leaf folder holds 20 files, the first top folder 1,000 more files of
// its own, and so 100,000 files in all.
void makeTree(const QString &root)
{
    if (QFile::exists(root + QStringLiteral("/.done")))
        return;
    QDir(root).removeRecursively();
    std::srand(1);
    int files = 0;
    auto makeFile = [&](const QString &path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd >= 0) {
            if (::ftruncate(fd, std::rand() % 4001) != 0)
                std::perror("ftruncate");
            ::close(fd);
        }
        ++files;
    };
    for (int top = 0; top < 50; ++top) {
        const QString topPath = root + QStringLiteral("/tree/top%1").arg(top, 2, 10, QLatin1Char('0'));
        for (int sub = 0; sub < 99; ++sub) {
            const QString subPath = topPath + QStringLiteral("/sub%1").arg(sub, 2, 10, QLatin1Char('0'));
            QDir().mkpath(subPath);
            for (int f = 0; f < 20; ++f)
                makeFile(subPath + QStringLiteral("/file_%1.dat").arg(f));
        }
    }
    for (int f = 0; f < 1000; ++f)
        makeFile(root + QStringLiteral("/tree/top00/own_%1.txt").arg(f, 4, 10, QLatin1Char('0')));
    QFile done(root + QStringLiteral("/.done"));
    done.open(QIODevice::WriteOnly);
    std::printf("made %d files\n", files);
}

double ms(QElapsedTimer &timer)
{
    const double value = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QString scratch = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/corvanth-compilation-bench");
    makeTree(scratch);
    const QString tree = scratch + QStringLiteral("/tree");

    BenchWindow window;
    QElapsedTimer timer;

    // The file system's own walk, warm cache, for comparison.
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("find '%1' -printf '%s\\n' > /dev/null").arg(tree)});
    timer.start();
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("find '%1' -printf '%s\\n' > /dev/null").arg(tree)});
    const double findMs = ms(timer);

    const std::size_t heapBefore = heapInUse();
    {
        CompilationAdder::Options options;
        options.tempFolder = AppFolders::tempFolder();
        Tfrm_Adding adding(&window, window.xml_Compilation, window.GlobalNode,
                           CompilationTotalsRef{window.Totals.int_TotalSize, window.Totals.int_TotalFolders, window.Totals.int_TotalFiles},
                           {tree}, options);
        timer.restart();
        adding.exec();
    }
    const double scanMs = ms(timer);
    const std::int64_t items = window.Totals.int_TotalFiles + window.Totals.int_TotalFolders;
    const double heapPerItem = (double(heapInUse()) - double(heapBefore)) / double(items);

    // The same scan without the dialog around it, into a document of its own.
    double bareScanMs = 0;
    double documentPerItem = 0;
    {
        const std::size_t before = heapInUse();
        CompilationDocument bare;
        std::int64_t size = 0, folders = 0, files = 0;
        CompilationAdder adder(bare, bare.root(), CompilationTotalsRef{size, folders, files}, {});
        timer.restart();
        adder.addPaths({tree});
        bareScanMs = ms(timer);
        documentPerItem = (double(heapInUse()) - double(before)) / double(folders + files);
    }

    window.FillList(QStringLiteral("\\"));
    const QString list = scratch + QStringLiteral("/bench.cvfl");
    QString error;
    timer.restart();
    window.xml_Compilation.saveFile(list, &error);
    const double saveMs = ms(timer);

    timer.restart();
    window.LoadCompilationList(list);
    const double loadMs = ms(timer);

    window.xml_Compilation.touch();
    timer.restart();
    const SubtreeCounts totals = window.xml_Compilation.countSubtree(window.RootElement);
    const double totalsMs = ms(timer);

    window.xml_Compilation.touch();
    timer.restart();
    window.FillList(QStringLiteral("\\tree"));
    const double openBiggestSubtreeMs = ms(timer);
    timer.restart();
    window.FillList(QStringLiteral("\\tree\\top00"));
    const double openMostRowsMs = ms(timer);
    const int mostRows = window.lw_Files->topLevelItemCount();
    timer.restart();
    window.FillList(QStringLiteral("\\tree"));
    const double reopenMs = ms(timer);

    std::printf("items: %lld files, %lld folders, %lld bytes (totals walk: %lld files)\n",
                static_cast<long long>(window.Totals.int_TotalFiles), static_cast<long long>(window.Totals.int_TotalFolders),
                static_cast<long long>(window.Totals.int_TotalSize), static_cast<long long>(totals.files));
    std::printf("%-44s %10s\n", "step", "ms");
    std::printf("%-44s %10.1f\n", "find -printf '%s\\n' (file system walk)", findMs);
    std::printf("%-44s %10.1f\n", "adding dialog scan", scanMs);
    std::printf("%-44s %10.1f\n", "the same scan without the dialog", bareScanMs);
    std::printf("%-44s %10.1f\n", "save .cvfl", saveMs);
    std::printf("%-44s %10.1f\n", "load .cvfl (with root view and meter)", loadMs);
    std::printf("%-44s %10.1f\n", "totals from the document (cold)", totalsMs);
    std::printf("%-44s %10.1f\n", "open folder with largest subtree (cold)", openBiggestSubtreeMs);
    std::printf("%-44s %10.1f\n", "open folder with largest subtree (again)", reopenMs);
    std::printf("%-44s %10.1f  (%d rows)\n", "open folder with most rows", openMostRowsMs, mostRows);
    std::printf(".cvfl size: %lld bytes\n", static_cast<long long>(QFileInfo(list).size()));
    std::printf("document alone: %.0f bytes per item; window after the scan: %.0f bytes per item\n", documentPerItem,
                heapPerItem);
    std::printf("peak RSS: %ld MB\n", peakRssKb() / 1024);
    return 0;
}
