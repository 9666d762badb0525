#include "engine/image/sourceimage.h"

#include <sys/stat.h>

#include "engine/image/fileimage.h"
#include "engine/image/imagereaders.h"

namespace corvanth::engine::image {

namespace {

using Reader = OpenResult (*)(const std::string &path);

// Readers that recognise their format by its own marks come first; the plain
// dump takes whatever has a plausible size.
constexpr Reader kReaders[] = {openDmgImage, openNrgImage, openCloneCdImage, openPlainImage};

std::string trackText(const ImageTrack &t) { return "Track " + std::to_string(t.number); }

} // namespace

std::vector<ImageTrack> SourceImage::tracks() const
{
    std::vector<ImageTrack> all;
    for (const ImageSession &s : m_sessions)
        all.insert(all.end(), s.tracks.begin(), s.tracks.end());
    return all;
}

const ImageTrack *SourceImage::trackHolding(int64_t lba) const
{
    for (const ImageSession &s : m_sessions)
        for (const ImageTrack &t : s.tracks)
            if (lba >= t.heldStart() && lba < t.end())
                return &t;
    return nullptr;
}

std::string checkImageLayout(const std::vector<ImageSession> &sessions, std::uint64_t fileSize)
{
    if (sessions.empty())
        return "The image holds no session";
    if (sessions.size() > std::size_t(kMaxSessions))
        return "The image holds more sessions than a CD can";
    int expectedTrack = 0;
    int64_t previousEnd = -150;
    for (std::size_t si = 0; si < sessions.size(); ++si) {
        const ImageSession &s = sessions[si];
        if (s.number != int(si) + 1)
            return "The image's sessions are not numbered in order";
        if (s.tracks.empty())
            return "Session " + std::to_string(s.number) + " of the image holds no track";
        for (const ImageTrack &t : s.tracks) {
            if (expectedTrack == 0)
                expectedTrack = t.number;
            if (t.number != expectedTrack || t.number < 1 || t.number > kMaxTracks)
                return "The image's tracks are not numbered in order";
            ++expectedTrack;
            if (t.session != s.number)
                return trackText(t) + " names the wrong session";
            if (t.length < 1 || t.length > kMaxImageSectors || t.pregap < 0 || t.pregap > kMaxImageSectors
                || t.start < -150 || t.start > kMaxImageSectors)
                return trackText(t) + " has an impossible length or address";
            if (t.heldStart() < previousEnd)
                return trackText(t) + " overlaps the track before it";
            previousEnd = t.end();
            if (!FileImage::convertible(t.fileSectorSize, t.mode))
                return trackText(t) + " has sectors of " + std::to_string(t.fileSectorSize)
                       + " bytes, which do not match its mode";
            const std::uint64_t bytes = std::uint64_t(t.pregap + t.length) * t.fileSectorSize;
            if (t.offset > fileSize || bytes > fileSize - t.offset)
                return "The image is truncated: " + trackText(t) + " ends after the end of the file";
        }
    }
    return {};
}

OpenResult openSourceImage(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return makeError(errc::ReadFailed, "The image file " + path + " does not exist");
    if (!S_ISREG(st.st_mode))
        return makeError(errc::ReadFailed, path + " is not a file");
    for (Reader reader : kReaders) {
        OpenResult r = reader(path);
        if (!r || r.value())
            return r;
    }
    return makeError(errc::UnsupportedFormat, "Unknown format of the disc image " + path);
}

} // namespace corvanth::engine::image
