/*
 * Holds what a virtual medium has recorded: sessions, tracks, the CD table of contents and the
 * closed flag. From that record it derives the disc status, used and free space, and where the
 * next write starts, according to the write model of the medium's type. addSession and erase
 * change the record. store writes it to a key-value file, and restore reads it back, checking
 * every number before it replaces the caller's state.
 */
#include "engine/devices/mediumstate.h"

#include <algorithm>

#include "engine/base/keyvaluefile.h"

namespace corvanth::engine {

namespace {

// Far beyond any disc (8 TiB of sectors), yet small enough that sums of
// starts and sizes never overflow.
constexpr int64_t kMaxSectors = int64_t(1) << 32;
// More sessions and tracks than any medium takes.
constexpr int64_t kMaxRecords = 9999;

// Accepts 0 through max inclusive, so inRange(5, 4) is false and inRange(0) is true.
bool inRange(int64_t v, int64_t max = kMaxSectors) { return v >= 0 && v <= max; }

} // namespace

MediumState MediumState::blank(int typeCode, int64_t capacitySectors)
{
    MediumState m;
    m.typeCode = typeCode;
    // A negative capacity asks for the default capacity of the type code.
    m.capacitySectors = capacitySectors >= 0 ? capacitySectors : MediumTypeTraits::defaultCapacitySectors(typeCode);
    return m;
}

bool MediumState::damaged() const
{
    for (const SessionRecord &s : sessions)
        if (s.damaged)
            return true;
    return false;
}

DiscStatus MediumState::status() const
{
    // The order matters. A closed appendable disc is Complete before damage is considered, and
    // damage then gives Other. A disc with nothing used is Empty. Used overwritable media stay
    // Incomplete, and read-only media holding data are Complete.
    const bool overwritable = model() == WriteModel::Overwritable;
    // A closed disc reads as complete even over a damaged session.
    if (!overwritable && closed && !sessions.empty())
        return DiscStatus::Complete;
    if (damaged())
        return DiscStatus::Other;
    if (usedSectors() == 0)
        return DiscStatus::Empty;
    if (overwritable)
        return DiscStatus::Incomplete;
    if (model() == WriteModel::ReadOnly)
        return DiscStatus::Complete;
    return DiscStatus::Incomplete;
}

int64_t MediumState::usedSectors() const
{
    int64_t end = 0;
    // Used space is the furthest session end, not the sum of sizes: sessions at 0 of 100 and at
    // 200 of 50 give 250.
    for (const SessionRecord &s : sessions)
        end = std::max(end, s.startLba + s.size);
    return end;
}

int64_t MediumState::freeSectors() const
{
    // A medium that refuses writes reports no free space whatever its capacity. Otherwise free
    // space is the capacity less the next start, clamped at zero.
    if (!whyNotWritable().empty())
        return 0;
    return std::max<int64_t>(0, capacitySectors - nextWritableLba());
}

int64_t MediumState::nextWritableLba() const
{
    // Overwritable media are rewritten from block 0; other media append after the furthest
    // recorded end.
    return model() == WriteModel::Overwritable ? 0 : usedSectors();
}

bool MediumState::hasOpenSession() const
{
    const DiscStatus s = status();
    // Damage always counts as an open session, while Incomplete counts only on media that append.
    return s == DiscStatus::Other || (s == DiscStatus::Incomplete && model() != WriteModel::Overwritable);
}

std::string MediumState::whyNotWritable() const
{
    if (model() == WriteModel::ReadOnly)
        return "The disc in the drive is a read-only disc";
    if (model() == WriteModel::Overwritable)
        return {};
    if (closed && !sessions.empty())
        return "The disc is closed";
    if (damaged())
        return "The disc holds an unfinished session";
    return {};
}

void MediumState::addSession(int64_t sectors, bool finalize, bool isDamaged)
{
    // On overwritable media a new session replaces everything recorded, so it becomes session 1,
    // track 1, at block 0.
    if (model() == WriteModel::Overwritable) {
        sessions.clear();
        tracks.clear();
        cd.clear();
    }
    SessionRecord s;
    // Each session gets exactly one track, numbered after the existing tracks and starting where
    // the session starts.
    s.number = int(sessions.size()) + 1;
    s.startLba = nextWritableLba();
    s.size = sectors;
    s.firstTrack = s.lastTrack = int(tracks.size()) + 1;
    s.damaged = isDamaged;
    TrackRecord t;
    t.number = s.firstTrack;
    t.session = s.number;
    t.startLba = s.startLba;
    t.size = sectors;
    sessions.push_back(s);
    tracks.push_back(t);
    // Overwritable media never become closed, even when finalize is asked for.
    closed = finalize && model() != WriteModel::Overwritable;
}

void MediumState::erase()
{
    sessions.clear();
    tracks.clear();
    cd.clear();
    closed = false;
}

void MediumState::store(KeyValueFile &kv) const
{
    kv.clear();
    kv.set("type", int64_t(typeCode));
    kv.set("capacity", capacitySectors);
    kv.setFlag("closed", closed);
    // The counts tell restore how many numbered session and track keys to read back.
    kv.set("sessions", int64_t(sessions.size()));
    kv.set("tracks", int64_t(tracks.size()));
    for (const SessionRecord &s : sessions)
        kv.setNumbers("session." + std::to_string(s.number),
                      {s.startLba, s.size, s.firstTrack, s.lastTrack, s.damaged ? 1 : 0});
    for (const TrackRecord &t : tracks)
        kv.setNumbers("track." + std::to_string(t.number), {t.session, t.startLba, t.size, int64_t(t.format)});
    cd.store(kv);
}

bool MediumState::restore(const KeyValueFile &kv, MediumState &out, std::string *why)
{
    const auto refuse = [why](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    for (const char *key : {"type", "sessions", "tracks"})
        if (!kv.has(key))
            return refuse(std::string("the key \"") + key + "\" is missing");
    MediumState m;
    m.typeCode = int(kv.number("type", -1));
    if (!MediumTypeTraits::valid(m.typeCode))
        return refuse("the disc type \"" + kv.text("type") + "\" is unknown");
    // A missing capacity falls back to the type's default; either way it is range-checked below.
    m.capacitySectors = kv.number("capacity", MediumTypeTraits::defaultCapacitySectors(m.typeCode));
    m.closed = kv.flag("closed");
    const int64_t sessionCount = kv.number("sessions", -1);
    const int64_t trackCount = kv.number("tracks", -1);
    if (!inRange(m.capacitySectors))
        return refuse("the capacity \"" + kv.text("capacity") + "\" is out of range");
    if (!inRange(sessionCount, kMaxRecords) || !inRange(trackCount, kMaxRecords))
        return refuse("the number of sessions or tracks is out of range");
    for (int64_t i = 1; i <= sessionCount; ++i) {
        const auto v = kv.numbers("session." + std::to_string(i));
        // A session needs at least four numbers: start, size, first track and last track. An
        // optional fifth number marks damage when nonzero. Its number is taken from the key's
        // index.
        if (v.size() < 4 || !inRange(v[0]) || !inRange(v[1]) || !inRange(v[2], kMaxRecords) || !inRange(v[3], kMaxRecords))
            return refuse("session " + std::to_string(i) + " is missing or malformed");
        m.sessions.push_back({int(i), v[0], v[1], int(v[2]), int(v[3]), v.size() > 4 && v[4] != 0});
    }
    for (int64_t i = 1; i <= trackCount; ++i) {
        const auto v = kv.numbers("track." + std::to_string(i));
        // The fourth number must be a TrackFormat value from 0 to 2, since it is cast without
        // further checks.
        if (v.size() < 4 || !inRange(v[0], kMaxRecords) || !inRange(v[1]) || !inRange(v[2]) || v[3] < 0 || v[3] > 2)
            return refuse("track " + std::to_string(i) + " is missing or malformed");
        m.tracks.push_back({int(i), int(v[0]), v[1], v[2], TrackFormat(v[3])});
    }
    if (!cd::CdToc::restore(kv, m.cd))
        return refuse("the CD table of contents is malformed");
    // out is assigned only after every check passes, so a refused file leaves the caller's state
    // unchanged.
    out = std::move(m);
    return true;
}

} // namespace corvanth::engine
