// NRG benchmark: a 700 MB Nero image (a 300 MB MODE1/2048 data track and a
// 400 MB audio track, each with its 150-sector gap in the file) read into a
// virtual recorder through the engine's image reader and raw-track
// declaration, phase by phase, against cat of the same bytes to a file
// followed by a sync (the recorder syncs what it wrote).
//
//   nrgbench [--dir FOLDER] [--keep]
//
// Default folder /tmp/corvanth-nrgbench. Run by hand; never part of the
// test suite.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/benchtools.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "engine/image/rawtracks.h"
#include "engine/image/sourceimage.h"
#include "engine/image/tests/nrgfixture.h"

using namespace corvanth::engine;
using namespace corvanth::engine::image;
namespace fs = std::filesystem;

namespace {

// The image written sector range by sector range, then its chunk chain.
void writeNrg(const std::string &path, std::vector<test::NrgTrack> &tracks)
{
    const std::vector<std::uint64_t> offsets = test::layNrgTracks(tracks);
    FILE *f = std::fopen(path.c_str(), "wb");
    for (const test::NrgTrack &t : tracks)
        for (int64_t lba = t.start - t.pregap; lba < t.start + t.length; lba += 512) {
            const test::Bytes chunk = test::sectorsOf(lba, std::min<int64_t>(512, t.start + t.length - lba), t.sectorSize);
            std::fwrite(chunk.data(), 1, chunk.size(), f);
        }
    const test::Bytes chain = test::nrgChain(tracks, offsets);
    std::fwrite(chain.data(), 1, chain.size(), f);
    std::fclose(f);
}

} // namespace

int main(int argc, char **argv)
{
    const bench::FolderArgs args = bench::folderArgs(argc, argv, "/tmp/corvanth-nrgbench");
    const std::string &dir = args.dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string nrg = dir + "/image.nrg";
    const int64_t dataSectors = 300'000'000 / 2048, audioSectors = 400'000'000 / 2352;
    std::vector<test::NrgTrack> tracks = {{0x00, 2048, 150, dataSectors, 1, {}}, {0x07, 2352, 150, audioSectors, 1, {}}};
    writeNrg(nrg, tracks);
    ::sync();
    const double mb = double(fs::file_size(nrg)) / 1e6;

    const double cat = bench::seconds([&] { return std::system(("cat " + nrg + " > " + dir + "/copy.nrg").c_str()) == 0; });
    const double catSync = cat + bench::seconds([&] { return std::system(("sync " + dir + "/copy.nrg").c_str()) == 0; });
    fs::remove(dir + "/copy.nrg");
    ::sync();

    std::shared_ptr<SourceImage> image;
    const double open = bench::seconds([&] {
        auto opened = openSourceImage(nrg);
        if (opened)
            image = std::move(opened.value());
        return opened.ok();
    });
    // The declaration the image burner makes of these tracks.
    const std::vector<RawEntry> entries = {
        {1, 0, RawFormat::Mode1, -150, 150, 0},
        {1, 1, RawFormat::Mode1, 0, dataSectors, 150 * 2048},
        {2, 0, RawFormat::Audio, dataSectors, 150, dataSectors * 2048},
        {2, 1, RawFormat::Audio, tracks[1].start, audioSectors, 150 * 2352},
    };
    Result<cd::CdWriteJob> job = makeError(0, "");
    const double declare = bench::seconds([&] {
        job = rawWriteJob(entries, image, cd::WriteMethod::DAO);
        return job.ok();
    });

    VirtualDriveStore store(dir + "/drives");
    if (!store.ensureInitialized()) {
        std::fprintf(stderr, "cannot create the recorder\n");
        return 1;
    }
    VirtualRecorder rec(store.driveDir('E'));
    if (!rec.insertMedium(MediumState::blank(MediumCode::CD_R))) {
        std::fprintf(stderr, "cannot insert a CD-R\n");
        return 1;
    }
    bench::QuietObserver observer;
    WriteRequest request;
    request.finalize = true;
    const double burn = bench::seconds([&] {
        auto r = rec.writeCd(std::move(job.value()), request, observer);
        if (!r)
            std::fprintf(stderr, "%s\n", r.error().text.c_str());
        return r.ok();
    });

    std::printf("NRG image: %.0f MB (MODE1/2048 %lld sectors, audio %lld sectors)\n", mb,
                static_cast<long long>(dataSectors), static_cast<long long>(audioSectors));
    std::printf("cat                %6.2f s  %7.1f MB/s\n", cat, mb / cat);
    std::printf("cat + sync         %6.2f s  %7.1f MB/s\n", catSync, mb / catSync);
    std::printf("open (reader)      %6.3f s\n", open);
    std::printf("declare (plan)     %6.3f s\n", declare);
    std::printf("write to recorder  %6.2f s  %7.1f MB/s  (%.2fx cat + sync)\n", burn, mb / burn, burn / catSync);
    if (!args.keep)
        fs::remove_all(dir);
    return 0;
}
