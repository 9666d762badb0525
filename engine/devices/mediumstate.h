#pragma once
// The recorded state of one medium: what is written where. Status, used and
// free space are derived from it by one set of rules for every medium class:
//
//  - write-once and sequential media grow by sessions appended at the next
//    writable address; a session is open until finalized or closed;
//  - overwritable media hold one session with one track spanning the data,
//    written from LBA 0; blank means nothing recorded;
//  - a write that did not finish leaves the medium "damaged": status Other,
//    no free space, the damaged session listed but never read as a file
//    system, until it is erased (rewritable) or closed.
// Plain value; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cd/cdtoc.h"
#include "engine/devices/mediumtype.h"

namespace corvanth::engine {

class KeyValueFile;

enum class DiscStatus { Empty, Incomplete, Complete, Other };

enum class TrackFormat { Audio, DataMode1, DataMode2 };

struct TrackRecord {
    int number = 0;     // disc-global, from 1
    int session = 0;    // from 1
    int64_t startLba = 0;
    int64_t size = 0;   // sectors
    TrackFormat format = TrackFormat::DataMode1;
};

struct SessionRecord {
    int number = 0;
    int64_t startLba = 0;
    int64_t size = 0;   // sectors
    int firstTrack = 0;
    int lastTrack = 0;
    bool damaged = false;
};

struct MediumState {
    int typeCode = 0;
    int64_t capacitySectors = 0;
    bool closed = false;
    std::vector<SessionRecord> sessions;
    std::vector<TrackRecord> tracks;
    cd::CdToc cd; // modes, indexes, CD-Text, ... of tracks written with the CD model

    static MediumState blank(int typeCode, int64_t capacitySectors = -1);

    WriteModel model() const { return MediumTypeTraits::writeModel(typeCode); }
    bool damaged() const;
    DiscStatus status() const;
    int64_t usedSectors() const;
    int64_t freeSectors() const;
    // Where the next session starts (0 on overwritable media).
    int64_t nextWritableLba() const;
    // Whether CloseSession has something to close: an unfinished session,
    // or a disc left open for more sessions (never on overwritable media).
    bool hasOpenSession() const;
    // Why nothing can be written now, or empty when a write may start.
    std::string whyNotWritable() const;

    // Records a session of `sectors` data sectors at nextWritableLba()
    // (replacing everything on overwritable media).
    void addSession(int64_t sectors, bool finalize, bool damaged);
    void erase();

    // The state file's keys (see KeyValueFile); false on a malformed state,
    // with what is wrong in `why` when given.
    void store(KeyValueFile &kv) const;
    static bool restore(const KeyValueFile &kv, MediumState &out, std::string *why = nullptr);
};

} // namespace corvanth::engine
