// Audio CD benchmark: an 80-minute audio CD (360,000 sectors of PCM that is
// already decoded, in a file) written to a virtual recorder as 20 tracks
// disc-at-once, against cp of the same bytes (and cp followed by an fsync of
// the copy, since the recorder syncs what it wrote) and dd, which copies
// through user space as the recorder does, on the same disk.
//
//   cdbench [--dir FOLDER] [--keep]
//
// Default folder /tmp/corvanth-cdbench. Run by hand (bench/cdrun.sh); never
// part of the test suite.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/cd/cdsession.h"
#include "bench/benchtools.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

using namespace corvanth::engine;
namespace fs = std::filesystem;

namespace {

constexpr int kTracks = 20;
constexpr int64_t kTrackSectors = 18000; // 4 minutes
constexpr int64_t kTotalSectors = kTracks * kTrackSectors;

// One track's slice of the decoded PCM file.
class FilePcm : public cd::PcmSource {
public:
    FilePcm(const std::string &path, off_t offset, std::size_t bytes) : m_offset(offset), m_left(bytes)
    {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~FilePcm() override { ::close(m_fd); }
    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        const ssize_t n = ::pread(m_fd, buf, std::min(bytes, m_left), m_offset);
        if (n <= 0)
            return 0;
        m_offset += n;
        m_left -= std::size_t(n);
        return std::size_t(n);
    }
    std::string errorText() const override { return m_fd < 0 ? "cannot open the PCM file" : ""; }

private:
    int m_fd = -1;
    off_t m_offset;
    std::size_t m_left;
};

} // namespace

int main(int argc, char **argv)
{
    const bench::FolderArgs args = bench::folderArgs(argc, argv, "/tmp/corvanth-cdbench");
    const std::string &dir = args.dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string pcm = dir + "/album.pcm";
    const uint64_t bytes = uint64_t(kTotalSectors) * 2352;
    {
        std::vector<std::uint8_t> chunk(2352 * 1024);
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = std::uint8_t(i * 7 + i / 4096);
        FILE *f = std::fopen(pcm.c_str(), "wb");
        for (uint64_t done = 0; done < bytes; done += chunk.size())
            std::fwrite(chunk.data(), 1, std::min<uint64_t>(chunk.size(), bytes - done), f);
        std::fclose(f);
        ::sync();
    }

    const double cp = bench::seconds([&] { return std::system(("cp " + pcm + " " + dir + "/copy.pcm").c_str()) == 0; });
    const double cpSync = cp + bench::seconds([&] { return std::system(("sync " + dir + "/copy.pcm").c_str()) == 0; });
    fs::remove(dir + "/copy.pcm");
    ::sync();
    // cp copies inside the kernel; dd moves the bytes through user space as the recorder does.
    const double dd = bench::seconds([&] {
        return std::system(("dd if=" + pcm + " of=" + dir + "/copy.pcm bs=1M conv=fdatasync status=none").c_str()) == 0;
    });
    fs::remove(dir + "/copy.pcm");
    ::sync();

    VirtualDriveStore store(dir + "/drives");
    if (!store.ensureInitialized()) {
        std::fprintf(stderr, "cannot create the recorder\n");
        return 1;
    }
    VirtualRecorder rec(store.driveDir('E'));
    if (!rec.insertMedium(MediumState::blank(MediumCode::CD_R, kTotalSectors))) {
        std::fprintf(stderr, "cannot insert a CD-R\n");
        return 1;
    }
    cd::CdWriteJob job;
    job.method = cd::WriteMethod::DAO;
    cd::Session session;
    for (int t = 0; t < kTracks; ++t) {
        cd::Track track;
        track.length = kTrackSectors;
        session.tracks.push_back(track);
        job.sources.push_back(cd::pcmTrackSource(
            std::make_unique<FilePcm>(pcm, off_t(t) * kTrackSectors * 2352, std::size_t(kTrackSectors) * 2352), kTrackSectors));
    }
    job.disc.sessions.push_back(session);
    bench::QuietObserver observer;
    WriteRequest request;
    request.finalize = true;
    Result<void> result;
    const double burn = bench::seconds([&] {
        result = rec.writeCd(std::move(job), request, observer);
        return result.ok();
    });

    const double mb = double(bytes) / 1e6;
    std::printf("80-minute audio CD: %llu bytes (%.0f MB) in %d tracks\n", static_cast<unsigned long long>(bytes), mb, kTracks);
    std::printf("cp                 %6.2f s  %7.1f MB/s\n", cp, mb / cp);
    std::printf("cp + sync          %6.2f s  %7.1f MB/s\n", cpSync, mb / cpSync);
    std::printf("dd (fdatasync)     %6.2f s  %7.1f MB/s\n", dd, mb / dd);
    std::printf("virtual recorder   %6.2f s  %7.1f MB/s  (%.2fx cp + sync, %.2fx dd)\n", burn, mb / burn, burn / cpSync,
                burn / dd);
    if (!args.keep)
        fs::remove_all(dir);
    return 0;
}
