// Converts one file to a PAL DVD-Video stream with the encoder layer and
// prints wall time, CPU time and frames per second, for comparison with the
// ffmpeg command line (see dvdconvertrun.sh).
#include "mediacompiler/encoder/dvdtranscode.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET.mpg\n", argv[0]);
        return 2;
    }
    std::string error;
    const auto settings = Encoder::ParseDvdOptions(Encoder::DvdOptionString(true, true), error);
    if (!settings) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    Encoder::TranscodeJob job;
    job.source = argv[1];
    job.target = argv[2];
    job.settings = *settings;
    int64_t converted = 0;
    job.onProgress = [&](const Encoder::Progress &p) { converted = p.currentDuration; };

    const auto start = std::chrono::steady_clock::now();
    const Encoder::Result result = Encoder::Transcode(job);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.outcome != Encoder::Outcome::Finished) {
        std::fprintf(stderr, "conversion failed: %s\n", result.error.c_str());
        return 1;
    }
    const double frames = converted / 1e6 * settings->rateNum() / settings->rateDen();
    std::printf("encoder layer: wall %.2f s, cpu %.2f s, %.1f frames/s\n", wall, CpuSeconds(), frames / wall);
    return 0;
}
