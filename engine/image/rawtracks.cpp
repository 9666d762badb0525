#include "engine/image/rawtracks.h"

#include <algorithm>

#include "engine/devices/deviceerrors.h"
#include "engine/image/imagetracksource.h"

namespace corvanth::engine::image {

namespace {

// A whole CD, lead-in pregap included, with room to spare. A DVD or BD
// takes more: there the image's track and the disc's free space bound it.
constexpr int64_t kMaxCdLba = 450000;

std::string trackText(int number) { return "Track " + std::to_string(number); }

EngineError invalid(const std::string &text) { return makeError(derr::InvalidArgument, text); }

} // namespace

std::string checkRawEntry(const RawEntry &e)
{
    if (e.number < 1 || e.number > kMaxTracks)
        return "A raw track number must be 1 to 99";
    if (e.index != 0 && e.index != 1)
        return "A raw track entry has index 0 (its gap) or 1 (its data)";
    if (e.length < 1 || e.length > kMaxImageSectors)
        return trackText(e.number) + " has an impossible length";
    if (e.start < -150 || e.start > kMaxImageSectors || e.start + e.length > kMaxImageSectors)
        return trackText(e.number) + " lies outside any disc";
    if (e.offset < 0)
        return trackText(e.number) + " has a negative offset";
    return {};
}

Result<cd::CdWriteJob> rawWriteJob(const std::vector<RawEntry> &entries, const std::shared_ptr<SourceImage> &image,
                                   cd::WriteMethod method)
{
    if (!image)
        return invalid("No raw data file was set");
    if (entries.empty())
        return invalid("No raw track was declared");
    cd::CdWriteJob job;
    job.method = method;
    job.disc.sessions.emplace_back();
    std::vector<int64_t> declaredStarts;
    int session = 0;
    int64_t previousEnd = -150;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawEntry *gap = nullptr;
        if (entries[i].index == 0) {
            gap = &entries[i];
            if (++i == entries.size())
                return invalid(trackText(gap->number) + " has a gap but no data");
        }
        const RawEntry &data = entries[i];
        const int number = int(declaredStarts.size()) + 1;
        if (data.start + data.length > kMaxCdLba)
            return makeError(errc::NotEnoughSpace, trackText(data.number) + " lies outside a CD");
        if (data.number != number || data.index != 1 || (gap && gap->number != number))
            return invalid("Raw tracks must be declared in order: the gap, then the data of track "
                           + std::to_string(number));
        if (gap && gap->start + gap->length != data.start)
            return invalid("The gap of " + trackText(number) + " does not end where its data starts");
        const int64_t first = gap ? gap->start : data.start;
        if (first < previousEnd)
            return invalid(trackText(number) + " overlaps the track before it");
        previousEnd = data.start + data.length;

        const ImageTrack *held = image->trackHolding(data.start);
        if (!held || data.start < held->start || data.start + data.length > held->end())
            return invalid(trackText(number) + " does not lie on a track of the image");
        if ((data.format == RawFormat::Audio) != (held->mode == cd::TrackMode::Audio))
            return invalid(trackText(number) + " is declared as " + (data.format == RawFormat::Audio ? "audio" : "data")
                           + " but the image holds " + (held->mode == cd::TrackMode::Audio ? "audio" : "data") + " there");
        if (session == 0)
            session = held->session;
        if (held->session != session)
            return makeError(derr::NotSupportedYet, "Images of more than one session cannot be written yet");

        cd::Track t;
        t.mode = held->mode;
        t.pregap = gap ? gap->length : 0;
        t.length = data.length;
        // The sectors of the gap the image holds for this track come from it;
        // the rest of the gap is generated.
        const int64_t heldBefore = data.start - std::max(held->heldStart(), first);
        t.sourcePregap = std::clamp<int64_t>(heldBefore, 0, t.pregap);
        job.disc.sessions.back().tracks.push_back(t);
        job.sources.push_back(imageTrackSource(image, *held, data.start - t.sourcePregap, t.sourcePregap + t.length));
        declaredStarts.push_back(data.start);
    }

    // The image's CD-Text goes with its tracks; texts of tracks not declared are dropped.
    job.disc.text = image->cdText();
    if (job.disc.text.tracks.size() > declaredStarts.size())
        job.disc.text.tracks.resize(declaredStarts.size());

    auto placed = cd::planCdSession(job.disc, method, 0, 1);
    if (!placed)
        return placed.error();
    const std::vector<cd::Track> &laid = placed->sessions.back().tracks;
    for (std::size_t i = 0; i < laid.size(); ++i)
        if (laid[i].start != declaredStarts[i])
            return invalid(trackText(int(i) + 1) + " cannot be written at its own address "
                           + std::to_string(declaredStarts[i]));
    return job;
}

Result<RawDataTrack> rawDataTrack(const std::vector<RawEntry> &entries, const std::shared_ptr<SourceImage> &image)
{
    if (!image)
        return invalid("No raw data file was set");
    const EngineError notData = makeError(derr::MediumNotWritable,
                                          "Only an image of one MODE1 data track can be written to a disc other than a CD");
    std::size_t i = 0;
    if (i < entries.size() && entries[i].index == 0) {
        if (entries[i].number != 1 || entries[i].start + entries[i].length != 0)
            return notData;
        ++i;
    }
    if (entries.size() != i + 1 || entries[i].number != 1 || entries[i].index != 1 || entries[i].start != 0)
        return notData;
    const ImageTrack *held = image->trackHolding(0);
    if (!held || held->start != 0 || entries[i].length > held->length)
        return invalid(trackText(1) + " does not lie on a track of the image");
    if (held->mode != cd::TrackMode::Mode1 && held->mode != cd::TrackMode::Mode1Raw)
        return notData;
    return RawDataTrack{*held, entries[i].length};
}

} // namespace corvanth::engine::image
