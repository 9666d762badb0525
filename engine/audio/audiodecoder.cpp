// What every decoder shares: the choice of decoder the program links, the
// decoder that opens at its first read, and the exact length of a file.
#include "engine/audio/audiodecoder.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "engine/base/workerthreads.h"

namespace corvanth::engine::audio {

namespace {

// Set before main by the decoding library the program links, if any; only
// read afterwards.
AudioDecoder::Opener g_opener = nullptr;

} // namespace

AudioDecoder::Opener AudioDecoder::install(Opener opener)
{
    return std::exchange(g_opener, opener);
}

Result<std::unique_ptr<AudioDecoder>> AudioDecoder::open(const std::string &path)
{
    // A pipe or a device would hold the decoder until something writes to
    // it, or read forever.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return makeError(aerr::CannotOpen, "Cannot decode " + path + ": it is not a regular file");
    if (!g_opener)
        return makeError(aerr::NotAudio, "Cannot decode " + path + ": this program does not decode audio");
    return g_opener(path);
}

namespace {

class DeferredDecoder : public cd::PcmSource {
public:
    explicit DeferredDecoder(std::string path) : m_path(std::move(path)) {}

    std::size_t read(std::uint8_t *buf, std::size_t bytes) override
    {
        if (m_done)
            return 0;
        if (!m_decoder) {
            auto dec = AudioDecoder::open(m_path);
            if (!dec) {
                m_error = dec.error().text;
                m_done = true;
                return 0;
            }
            m_decoder = std::move(*dec);
        }
        const std::size_t n = m_decoder->read(buf, bytes);
        if (n == 0) {
            m_error = m_decoder->errorText();
            m_decoder.reset();
            m_done = true;
        }
        return n;
    }

    std::string errorText() const override { return m_error; }

private:
    std::string m_path;
    std::unique_ptr<AudioDecoder> m_decoder;
    bool m_done = false;
    std::string m_error;
};

} // namespace

std::unique_ptr<cd::PcmSource> openWhenRead(const std::string &path)
{
    return std::make_unique<DeferredDecoder>(path);
}

std::unique_ptr<cd::PcmSource> DecodedRegions::region(const std::string &path, std::uint64_t skip, std::string tooShort)
{
    std::shared_ptr<cd::SharedPcm> &file = m_files[path];
    if (!file)
        file = cd::sharedPcm([path] { return openWhenRead(path); });
    return cd::pcmRegion(file, skip, std::move(tooShort));
}

namespace {

// Shorter files are counted in one pass: that takes a fraction of a second,
// and every stretch opens the file anew.
constexpr std::int64_t kSplitFrames = std::int64_t(2) * 60 * kCdRate;
// Each stretch holds a demuxer and a decoder of its own.
constexpr std::size_t kMaxSegments = 8;

Result<std::int64_t> countFile(const std::string &path, CancelToken cancel, std::size_t segments)
{
    if (cancel.requested())
        return makeError(errc::Canceled, "Aborted by user");
    auto dec = AudioDecoder::open(path);
    if (!dec)
        return dec.error();
    if (segments > 1 && (*dec)->announcedFrames() > kSplitFrames) {
        if (auto counted = (*dec)->countInSegments(int(segments), cancel))
            return *counted;
    }
    return (*dec)->countFrames(cancel);
}

} // namespace

Result<std::int64_t> decodedFrames(const std::string &path, CancelToken cancel)
{
    return countFile(path, cancel, std::min(usableCores(), kMaxSegments));
}

std::vector<Result<std::int64_t>> decodedFrames(const std::vector<std::string> &paths, CancelToken cancel)
{
    // A file named by several tracks (an album's file cut by its sheet, a
    // song added twice) is counted once.
    std::vector<std::string> files;
    std::vector<std::size_t> fileOf(paths.size());
    {
        std::unordered_map<std::string, std::size_t> seen;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const auto [it, added] = seen.try_emplace(paths[i], files.size());
            if (added)
                files.push_back(paths[i]);
            fileOf[i] = it->second;
        }
    }
    std::vector<Result<std::int64_t>> fileCounts(files.size(), Result<std::int64_t>(std::int64_t(0)));
    const std::size_t cores = usableCores();
    const std::size_t segments =
        std::clamp<std::size_t>(cores / std::max<std::size_t>(1, files.size()), 1, kMaxSegments);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < files.size();)
            fileCounts[i] = countFile(files[i], cancel, segments);
    };
    std::vector<std::thread> helpers;
    // The caller counts too; without helpers it counts every file itself.
    startWorkers(helpers, std::min(cores, files.size()) - std::min<std::size_t>(1, files.size()), work);
    work();
    for (std::thread &t : helpers)
        t.join();
    std::vector<Result<std::int64_t>> counts;
    counts.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        counts.push_back(fileCounts[fileOf[i]]);
    return counts;
}

} // namespace corvanth::engine::audio
