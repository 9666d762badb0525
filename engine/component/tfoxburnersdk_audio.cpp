// Audio CD projects: tracks from audio files, their CD-Text, ISRCs and
// pauses, and the CD session they are burned as.
#include "engine/component/tfoxburnersdk.h"

#include <QStringList>

#include "engine/audio/audiodecoder.h"
#include "engine/component/cdwritemethod.h"
#include "engine/component/preparedjob.h"
#include "engine/devices/deviceerrors.h"
#include "engine/project/projecttree.h"

using namespace corvanth::engine;

namespace {

// AudioTrackFits compares the number of tracks already in the project with this. A project of 98
// tracks still takes one more, which becomes "99". A project of 99 is refused.
constexpr int kMaxTracks = 99;
// Longer than any CD: a pause beyond it is a typing error, not a wish.
constexpr int kMaxPauseSeconds = 80 * 60;
// Turns pauses and gap limits given in seconds into sectors: the default pause of 2 seconds
// becomes 150 sectors.
constexpr int64_t kSectorsPerSecond = 75;
// Bytes of one raw audio sector. The skips stored in the job are sector counts times this, so
// FirstSector 10 becomes a skip of 23520 bytes.
constexpr int64_t kSectorBytes = 2352;

// "\01", "01" and "\" name the same things.
std::string audioKey(const QString &path)
{
    // Leading backslashes are stripped but one character is always kept. "\\01" becomes "01", "\\"
    // stays "\\" (the disc key), and an empty path stays empty.
    QString key = path;
    while (key.startsWith(QLatin1Char('\\')) && key.size() > 1)
        key.remove(0, 1);
    return key.toStdString();
}

} // namespace

// Any name succeeds, so a caller that loads a list of plug-ins never sees a failure here.
bool TFoxBurnerSDK::LoadBassPlugin(const QString &)
{
    // Decoder plug-ins of another platform: FFmpeg already decodes every
    // format they would add.
    succeed();
    return true;
}

int TFoxBurnerSDK::GetPlayTime(const QString &FileName)
{
    auto dec = audio::AudioDecoder::open(FileName.toStdString());
    if (!dec) {
        fail(dec.error());
        return 0;
    }
    // A container that gives no length announces zero or less. Such a file is then decoded in full
    // to count its frames.
    int64_t frames = (*dec)->announcedFrames();
    if (frames <= 0) {
        // Raw streams announce nothing: count them.
        auto counted = audio::decodedFrames(FileName.toStdString());
        if (!counted) {
            fail(counted.error());
            return 0;
        }
        frames = *counted;
    }
    succeed();
    // Frames at audio::kCdRate give whole seconds, rounded down by the integer division.
    return int(frames / audio::kCdRate);
}

void TFoxBurnerSDK::SetWriteCDTextInUnicode(bool value)
{
    m_cdTextUnicode = value;
    succeed();
}

bool TFoxBurnerSDK::AudioTrackFits(int Tracks)
{
    // Tracks is the count already present, so this asks whether one more fits.
    if (Tracks >= kMaxTracks) {
        fail(derr::InvalidArgument, QStringLiteral("An audio CD holds at most 99 tracks"));
        return false;
    }
    succeed();
    return true;
}

bool TFoxBurnerSDK::addAudioTrack(const QString &SourceFilePath)
{
    const std::string source = SourceFilePath.toStdString();
    // Tracks are the root's children and are named by position. The count therefore gives both the
    // fit check and the next name.
    const int count = int(m_tree->root().children().size());
    if (!AudioTrackFits(count))
        return false;
    auto dec = audio::AudioDecoder::open(source);
    if (!dec) {
        fail(dec.error());
        return false;
    }
    FileSource file;
    // Only an estimate, zero when nothing is announced. prepareAudio decodes every file for the
    // exact length, and the size is not used there.
    file.size = uint64_t(std::max<int64_t>((*dec)->announcedFrames(), 0)) * audio::kCdFrameBytes;
    file.sourcePath = source;
    // Padded to two digits: a count of 0 gives "01", and a count of 8 gives "09".
    const QString name = QStringLiteral("%1").arg(count + 1, 2, 10, QLatin1Char('0'));
    auto node = m_tree->addFile("\\", name.toStdString(), std::move(file));
    if (!node) {
        fail(node.error());
        return false;
    }
    // Drops properties, regions and gaps that an earlier track of the same name left behind, so
    // the new file starts with the defaults.
    m_audioProps.erase(name.toStdString());
    m_audioRegions.erase(name.toStdString());
    m_audioGaps.erase(name.toStdString());
    succeed();
    return true;
}

std::optional<std::string> TFoxBurnerSDK::audioTrackKey(const QString &Track)
{
    // Any track setting invalidates the prepared job, so Prepare must run again. This happens even
    // when the lookup below fails.
    m_job.reset();
    const std::string key = audioKey(Track);
    // Only direct children of the root are looked up, and a directory there is not a track.
    const ProjectNode *node = m_tree->root().child(key);
    if (!node || node->isDir()) {
        fail(errc::NotFound, QStringLiteral("No such track: ") + Track);
        return std::nullopt;
    }
    return key;
}

bool TFoxBurnerSDK::SetAudioFileRegion(const QString &Track, qint64 FirstSector, qint64 PregapSectors, qint64 Sectors)
{
    const auto key = audioTrackKey(Track);
    if (!key)
        return false;
    // Sectors is either positive or -1 (to the file's end). Zero and values below -1 are refused,
    // as are negative offsets.
    if (FirstSector < 0 || PregapSectors < 0 || Sectors == 0 || Sectors < -1) {
        fail(derr::InvalidArgument, QStringLiteral("Track %1 is not a region of its file").arg(Track));
        return false;
    }
    m_audioRegions[*key] = {FirstSector, PregapSectors, Sectors};
    succeed();
    return true;
}

bool TFoxBurnerSDK::SetAudioFileGap(const QString &Track, const QString &GapFilePath, qint64 FirstSector,
                                    qint64 SilentPregap, qint64 SilentPostgap, const QString &TailFilePath,
                                    qint64 TailSectors)
{
    const auto key = audioTrackKey(Track);
    if (!key)
        return false;
    // A start offset only means something inside a gap file. Without a file it must be 0.
    if (FirstSector < 0 || (GapFilePath.isEmpty() && FirstSector != 0)) {
        fail(derr::InvalidArgument, QStringLiteral("Track %1's pregap is not a region of a file").arg(Track));
        return false;
    }
    // The tail file and its sector count come together. A file with 0 sectors, or sectors without
    // a file, is refused.
    if (TailSectors < 0 || TailFilePath.isEmpty() != (TailSectors == 0)) {
        fail(derr::InvalidArgument, QStringLiteral("Track %1's end is not the start of a file").arg(Track));
        return false;
    }
    // 4800 seconds times 75 gives 360000 sectors as the longest silent gap.
    constexpr qint64 longest = kMaxPauseSeconds * kSectorsPerSecond;
    if (SilentPregap < 0 || SilentPostgap < 0 || SilentPregap > longest || SilentPostgap > longest) {
        fail(derr::InvalidArgument, QStringLiteral("Track %1's gaps must be 0 to %2 sectors").arg(Track).arg(longest));
        return false;
    }
    m_audioGaps[*key] = {GapFilePath.toStdString(), FirstSector, SilentPregap, SilentPostgap, TailFilePath.toStdString(),
                         TailSectors};
    succeed();
    return true;
}

bool TFoxBurnerSDK::SetAudioFileProperty(const QString &SourceFilePath, const QString &Title, const QString &Performer,
                                         const QString &SongWriter, const QString &Composer, const QString &Arranger,
                                         const QString &Message, const QString &MCN_ISRC, int Pause,
                                         const QStringList &Indexes)
{
    m_job.reset();
    const std::string key = audioKey(SourceFilePath);
    // The key "\\" addresses the disc: its text becomes the disc's CD-Text, and its code becomes
    // the MCN instead of an ISRC.
    const bool disc = key == "\\";
    if (!disc) {
        const ProjectNode *node = m_tree->root().child(key);
        if (!node || node->isDir()) {
            fail(errc::NotFound, QStringLiteral("No such track: ") + SourceFilePath);
            return false;
        }
    }
    if (Pause < 0 || Pause > kMaxPauseSeconds) {
        fail(derr::InvalidArgument, QStringLiteral("The pause must be 0 to %1 seconds").arg(kMaxPauseSeconds));
        return false;
    }
    // Any index list is refused, even one that only repeats index 1.
    if (!Indexes.isEmpty()) {
        fail(derr::NotSupportedYet, QStringLiteral("Indexes within a track are not supported yet"));
        return false;
    }
    AudioProps p;
    p.text.title = Title.toStdString();
    p.text.performer = Performer.toStdString();
    p.text.songwriter = SongWriter.toStdString();
    p.text.composer = Composer.toStdString();
    p.text.arranger = Arranger.toStdString();
    p.text.message = Message.toStdString();
    // Only surrounding whitespace is dropped; the code is not checked here.
    p.code = MCN_ISRC.trimmed().toStdString();
    p.pause = Pause;
    m_audioProps[key] = std::move(p);
    succeed();
    return true;
}

void TFoxBurnerSDK::prepareAudio(std::shared_ptr<Device> device)
{
    // The plan's startLba places the session, and its freeSectors bounds its size.
    auto plan = device->planWrite();
    if (!plan)
        return fail(plan.error());
    const auto &tracks = m_tree->root().children();
    if (tracks.empty())
        return fail(derr::InvalidArgument, QStringLiteral("The compilation holds no tracks"));

    auto job = std::make_unique<PreparedJob>();
    job->device = device;
    job->plan = plan.value();
    cd::Disc disc;
    cd::Session session;
    if (auto it = m_audioProps.find("\\"); it != m_audioProps.end()) {
        disc.text.disc = it->second.text;
        disc.mcn = it->second.code;
    }
    // The exact length needs a decode: containers only estimate it, and a
    // track cut short or padded would not be the file's music.
    std::vector<std::string> paths;
    // paths[i] belongs to tracks[i], so counts[i] below is track i's length.
    for (const auto &node : tracks)
        paths.push_back(node->sourcePath());
    // The files pregaps and ends of tracks lie in are counted with them,
    // after them, in track order.
    std::vector<std::string> counted = paths;
    // Gap files and tail files are appended after all tracks, in track order, with a track's gap
    // file before its tail file. nextGapCount below walks them in exactly this order.
    for (const auto &node : tracks) {
        const auto gap = m_audioGaps.find(node->name());
        if (gap == m_audioGaps.end())
            continue;
        if (!gap->second.path.empty())
            counted.push_back(gap->second.path);
        if (!gap->second.tailPath.empty())
            counted.push_back(gap->second.tailPath);
    }
    // Every file is decoded with the abort flag as its cancel token. Results come back in the
    // order of `counted`.
    const auto counts = audio::decodedFrames(counted, CancelToken(&m_abort));
    // Cancels are looked for first, so an Abort reports as an abort even when another file failed
    // before it.
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (!counts[i] && counts[i].error().code == errc::Canceled)
            return failPrepare(counts[i].error());
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (!counts[i])
            return fail(counts[i].error().code, (i < paths.size() ? QStringLiteral("Track %1").arg(i + 1)
                                                                  : QString::fromStdString(counted[i]))
                                                    + QStringLiteral(": ") + QString::fromStdString(counts[i].error().text));
    std::size_t nextGapCount = paths.size();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto &node = tracks[i];
        const std::int64_t frames = *counts[i];
        const std::string &path = paths[i];
        const AudioProps props = m_audioProps.count(node->name()) ? m_audioProps[node->name()] : AudioProps{};
        const AudioRegion region = m_audioRegions.count(node->name()) ? m_audioRegions[node->name()] : AudioRegion{};
        // The file's last sector is filled up with silence.
        const int64_t fileSectors = (frames * audio::kCdFrameBytes + kSectorBytes - 1) / kSectorBytes;
        const int64_t body = region.first + region.pregap;
        // Index 1 must lie inside the file. With 100 sectors, first 95 and pregap 5 give a body of
        // 100 and fail. Only an empty file with a body of 0 passes.
        if (body >= fileSectors && !(body == 0 && fileSectors == 0)) {
            return fail(errc::UnsupportedFormat, QStringLiteral("Track %1 begins after the end of %2")
                                                     .arg(QString::fromStdString(node->name()), QString::fromStdString(path)));
        }
        // Body 10 and 91 sectors in a file of 100 sectors reach sector 101 and fail.
        if (region.sectors > 0 && body + region.sectors > fileSectors) {
            return fail(errc::UnsupportedFormat, QStringLiteral("Track %1 runs past the end of %2")
                                                     .arg(QString::fromStdString(node->name()), QString::fromStdString(path)));
        }
        int64_t gapSectors = 0;
        uint64_t gapSkip = 0;
        const auto found = m_audioGaps.find(node->name());
        const AudioGap gap = found != m_audioGaps.end() ? found->second : AudioGap{};
        if (!gap.path.empty()) {
            const int64_t gapFileSectors = (*counts[nextGapCount++] * audio::kCdFrameBytes + kSectorBytes - 1) / kSectorBytes;
            // The pregap taken from the other file runs from its FirstSector to its end. It may be
            // 0 sectors long, but not negative.
            gapSectors = gapFileSectors - gap.first;
            if (gapSectors < 0)
                return fail(errc::UnsupportedFormat, QStringLiteral("The pregap of track %1 begins after the end of %2")
                                                         .arg(QString::fromStdString(node->name()),
                                                              QString::fromStdString(gap.path)));
            gapSkip = uint64_t(gap.first) * kSectorBytes;
        }
        if (!gap.tailPath.empty()) {
            const int64_t tailFileSectors = (*counts[nextGapCount++] * audio::kCdFrameBytes + kSectorBytes - 1) / kSectorBytes;
            if (gap.tailSectors > tailFileSectors)
                return fail(errc::UnsupportedFormat, QStringLiteral("The end of track %1 runs past the end of %2")
                                                         .arg(QString::fromStdString(node->name()),
                                                              QString::fromStdString(gap.tailPath)));
        }
        cd::Track t;
        t.mode = cd::TrackMode::Audio;
        // The track runs for its given sectors, or else the rest of the file after the body, with
        // at least 1 sector. The tail is added on: 100 file sectors, body 10 and a tail of 20 give
        // 110.
        t.length = std::max<int64_t>(1, region.sectors > 0 ? region.sectors : fileSectors - body) + gap.tailSectors;
        t.sourcePregap = gapSectors + region.pregap;
        // The pregap adds the pause and the silent pregap to the audio from files (sourcePregap).
        // Pause 2, a gap of 30 and a region pregap of 5 give 150 + 35 = 185, with sourcePregap 35.
        t.pregap = int64_t(props.pause) * kSectorsPerSecond + gap.silentPregap + gapSectors + region.pregap;
        t.postgap = gap.silentPostgap;
        t.isrc = props.code;
        session.tracks.push_back(t);
        disc.text.tracks.push_back(props.text);
        // These vectors hold one entry per track, even an empty one, so Burn can index them by
        // track.
        job->audioFiles.push_back(path);
        job->audioSkips.push_back(uint64_t(region.first) * kSectorBytes);
        job->audioGapFiles.push_back(gap.path);
        job->audioGapSkips.push_back(gapSkip);
        job->audioGapSectors.push_back(gapSectors);
        job->audioTailFiles.push_back(gap.tailPath);
        job->audioTailSectors.push_back(gap.tailSectors);
    }
    disc.sessions.push_back(std::move(session));
    const cd::WriteMethod method = cdWriteMethod(m_options.WriteMethod);
    int firstTrack = 1;
    // Tracks continue the numbering of those already on the medium. Without medium information the
    // session starts at track 1.
    if (auto medium = device->medium())
        firstTrack = int(medium->tracks.size()) + 1;
    auto planned = cd::planCdSession(disc, method, plan->startLba, firstTrack);
    if (!planned)
        return fail(planned.error());
    // Only sectors from startLba on are counted when the planned session begins before it.
    const int64_t sectors = planned->sessions.front().end() - std::max<int64_t>(plan->startLba, planned->sessions.front().start());
    // A negative freeSectors skips the space check.
    if (plan->freeSectors >= 0 && sectors > plan->freeSectors)
        return fail(errc::NotEnoughSpace, QStringLiteral("There is not enough space on the disc"));
    for (const cd::Track &t : disc.sessions.front().tracks)
        job->audioSectors.push_back(t.sourcePregap + t.length);
    job->cdJob.disc = std::move(disc);
    job->cdJob.method = method;
    // Kept as the prepared job, which Burn consumes. Any later track or property change drops it
    // through audioTrackKey or SetAudioFileProperty.
    m_job = std::move(job);
    succeed();
}
