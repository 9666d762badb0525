/*
 * Implements one handler per vrecorder command. Each takes the drive store, the arguments after
 * the command word, and an output and an error stream, and returns the exit code. Mostly, 2 marks
 * a malformed command line and 1 a missing drive or a failed operation. Handlers that act on a
 * drive first resolve its letter with driveArg, then build a fresh VirtualRecorder over that
 * drive's folder for the one call. report turns the recorder's Result into a message and a code.
 * Arguments are checked before any store or recorder call, so a rejected command leaves the drive
 * folders unchanged.
 */
#include "engine/tools/vrecordercommands.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "engine/devices/discview.h"
#include "engine/devices/faultplan.h"
#include "engine/base/keyvaluefile.h"
#include "engine/devices/mediumtype.h"
#include "engine/devices/virtualrecorder.h"
#include "engine/tools/vrecordercd.h"

namespace corvanth::engine::tools {

namespace {

const char *statusText(DiscStatus s)
{
    switch (s) {
    case DiscStatus::Empty: return "blank";
    case DiscStatus::Incomplete: return "appendable";
    case DiscStatus::Complete: return "closed";
    case DiscStatus::Other: return "damaged";
    }
    // Reached only for a status outside the four listed.
    return "?";
}

// Option value after `name`, or fallback.
std::string option(const Args &args, const std::string &name, const std::string &fallback = {})
{
    // Stops one short of the end, so a name given last with no value yields the fallback. The
    // first match wins, and the value is taken as is, even if it looks like another option.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name)
            return args[i + 1];
    return fallback;
}

bool hasFlag(const Args &args, const std::string &name)
{
    // Matches anywhere in args, values included. So `--capacity` given without a value counts as
    // present, and wholeNumber("") then rejects it.
    for (const auto &a : args)
        if (a == name)
            return true;
    return false;
}

// The whole of `text` as a decimal number within [min, max]; nothing else.
std::optional<int64_t> wholeNumber(const std::string &text, int64_t min, int64_t max)
{
    int64_t v = 0;
    // from_chars accepts a leading '-' but no '+' or spaces. Overflow sets an error code. For
    // example, "12x" stops at 'x', so end falls short and the text is refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<std::vector<int>> speedList(const std::string &text)
{
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    // Every comma-separated item must pass wholeNumber. "1,,2" fails on its empty item, while a
    // trailing comma in "1,2," adds nothing.
    while (std::getline(in, item, ',')) {
        const auto speed = wholeNumber(item, 1, 1000000);
        if (!speed)
            return std::nullopt;
        out.push_back(int(*speed));
    }
    return out;
}

// The drive named by args[0]; prints why not and returns false otherwise.
bool driveArg(VirtualDriveStore &store, const Args &args, char &letter, std::ostream &err)
{
    // Returns false in every failure case, leaving letter unset, so callers must not read it then.
    if (args.empty()) {
        err << "A drive letter is needed\n";
        return false;
    }
    auto l = VirtualDriveStore::parseLetter(args[0]);
    // A malformed letter and a letter without a drive give the same message.
    if (!l || !store.loadInfo(*l)) {
        err << "There is no drive " << args[0] << "\n";
        return false;
    }
    letter = *l;
    return true;
}

int report(const Result<void> &r, std::ostream &err)
{
    // Success gives 0, and any recorder error gives 1 with its text.
    if (r)
        return 0;
    err << r.error().text << "\n";
    return 1;
}

} // namespace

int cmdList(VirtualDriveStore &store, const Args &, std::ostream &out, std::ostream &)
{
    // One line per drive. Any error from storedMedium shows as "no disc", and ", tray open" is
    // appended after the medium.
    for (char l : store.letters()) {
        const DriveInfo d = store.loadInfo(l).value();
        VirtualRecorder rec(store.driveDir(l));
        out << l << ": " << d.vendor << " " << d.product << (d.writer ? "" : " (reader)") << " - ";
        auto m = rec.storedMedium();
        if (!m)
            out << "no disc";
        else
            out << MediumTypeTraits::name(m->typeCode) << ", " << statusText(m->status()) << ", "
                << m->sessions.size() << " session(s)";
        if (rec.trayOpen())
            out << ", tray open";
        out << "\n";
    }
    return 0;
}

int cmdInit(VirtualDriveStore &store, const Args &, std::ostream &out, std::ostream &err)
{
    // initialize decides whether the folder needs a default drive; on success the folder's path is
    // printed.
    if (int rc = report(store.initialize(), err))
        return rc;
    out << store.root() << "\n";
    return 0;
}

int cmdCreate(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    // Every check below runs before createDrive, so a rejected option never leaves a half-made
    // drive behind.
    if (args.empty()) {
        err << "A drive letter is needed\n";
        return 2;
    }
    auto letter = VirtualDriveStore::parseLetter(args[0]);
    if (!letter) {
        err << "Not a drive letter: " << args[0] << "\n";
        return 2;
    }
    DriveInfo d = VirtualDriveStore::defaultDriveInfo(*letter);
    d.vendor = option(args, "--vendor", d.vendor);
    d.product = option(args, "--product", d.product);
    d.revision = option(args, "--revision", d.revision);
    d.serialNumber = option(args, "--serial", d.serialNumber);
    d.connectionInterface = option(args, "--connection", d.connectionInterface);
    d.physicalInterface = option(args, "--interface", d.physicalInterface);
    // The capability list is parsed first so that --reader-only, applied after it, always wins.
    if (hasFlag(args, "--capabilities"))
        d.capabilities = parseCapabilities(option(args, "--capabilities"));
    if (hasFlag(args, "--reader-only")) {
        d.writer = false;
        // A prefix test: it clears every capability whose name begins with "Write", and the write
        // speeds go too.
        for (int i = 0; i < kCapabilityCount; ++i)
            if (std::string(capabilityName(Capability(i))).rfind("Write", 0) == 0)
                d.capabilities.reset(size_t(i));
        d.writeSpeeds.clear();
    }
    // Each pointer aims at its DriveInfo field. Empty or missing values are skipped, and the
    // accepted range is 0 to 1000000.
    for (auto [name, field] : {std::pair{"--buffer-kb", &d.bufferSizeKB}, std::pair{"--region", &d.regionCode},
                               std::pair{"--region-changes", &d.regionChangesLeft}}) {
        const std::string s = option(args, name);
        if (s.empty())
            continue;
        const auto value = wholeNumber(s, 0, 1000000);
        if (!value) {
            err << "Buffer and region are whole numbers\n";
            return 2;
        }
        *field = int(*value);
    }
    for (const auto &[name, cls] : {std::pair{"--speeds-cd", MediumClass::CD}, {"--speeds-dvd", MediumClass::DVD},
                                    {"--speeds-bd", MediumClass::BD}}) {
        const std::string s = option(args, name);
        if (s.empty())
            continue;
        const auto speeds = speedList(s);
        if (!speeds) {
            err << "Speeds are comma-separated KB/s numbers\n";
            return 2;
        }
        d.writeSpeeds[cls] = *speeds;
    }
    // Only vendor, product and revision are checked for line breaks.
    for (const std::string &text : {d.vendor, d.product, d.revision}) {
        if (text.find_first_of("\r\n") != std::string::npos) {
            err << "A drive's texts cannot hold a line break\n";
            return 2;
        }
    }
    // createDrive comes first because closeTray works on the new drive's folder.
    if (int rc = report(store.createDrive(d), err))
        return rc;
    // A new drive starts with a closed, empty tray.
    return report(VirtualRecorder(store.driveDir(*letter)).closeTray(), err);
}

int cmdRemoveDrive(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    return report(store.removeDrive(l), err);
}

int cmdInsert(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    if (args.size() < 2) {
        err << "A medium type is needed\n";
        return 2;
    }
    // Parsing succeeds for the Unknown code too, so that code is refused here as well.
    auto code = MediumTypeTraits::parse(args[1]);
    if (!code || *code == MediumCode::Unknown) {
        err << "Unknown medium type: " << args[1] << "\n";
        return 2;
    }
    // -1 means no capacity was given. It is passed unchanged to the blank medium and to insertCue.
    int64_t capacity = -1;
    if (hasFlag(args, "--capacity")) {
        // Up to 8 TiB of sectors: more than any disc, little enough for any sum.
        const auto c = wholeNumber(option(args, "--capacity"), 1, int64_t(1) << 32);
        if (!c) {
            err << "--capacity needs a number of sectors from 1 to " << (int64_t(1) << 32) << "\n";
            return 2;
        }
        capacity = *c;
    }
    // With --cue the medium is written from the sheet, and --image is ignored.
    if (const std::string cue = option(args, "--cue"); !cue.empty()) {
        VirtualRecorder rec(store.driveDir(l));
        return insertCue(rec, *code, capacity, cue, hasFlag(args, "--closed"), err);
    }
    MediumState m = MediumState::blank(*code, capacity);
    const std::string image = option(args, "--image");
    if (!image.empty()) {
        struct stat st {};
        if (::stat(image.c_str(), &st) != 0) {
            err << "Cannot read " << image << "\n";
            return 1;
        }
        // Rounds up to whole 2048-byte sectors. For example, 4096 bytes make 2 sectors and 4097
        // bytes make 3.
        const int64_t sectors = (int64_t(st.st_size) + 2047) / 2048;
        if (sectors > m.capacitySectors) {
            err << "The image does not fit the medium\n";
            return 1;
        }
        // The image becomes the first session, closed only with --closed.
        m.addSession(sectors, hasFlag(args, "--closed"), false);
    }
    // An empty image name inserts the blank medium alone.
    return report(VirtualRecorder(store.driveDir(l)).insertMedium(m, image), err);
}

int cmdRemove(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    return report(VirtualRecorder(store.driveDir(l)).removeMedium(), err);
}

int cmdEject(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    return report(VirtualRecorder(store.driveDir(l)).eject(), err);
}

int cmdClose(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    return report(VirtualRecorder(store.driveDir(l)).closeTray(), err);
}

int cmdUnlock(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    return report(VirtualRecorder(store.driveDir(l)).setTrayLocked(false), err);
}

int cmdInfo(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    VirtualRecorder rec(store.driveDir(l));
    const DriveInfo d = rec.info();
    out << "drive " << l << ": " << d.vendor << " " << d.product << " " << d.revision
        << (d.writer ? " (writer)" : " (reader)") << "\n"
        << "tray: " << (rec.trayOpen() ? "open" : "closed") << (rec.trayLocked() ? ", locked" : "") << "\n";
    auto m = rec.storedMedium();
    // No medium is a normal state with exit 0. Any other reading error prints the drive and tray,
    // then fails with 1.
    if (!m && m.error().code == derr::NoMedium) {
        out << "medium: none\n";
        return 0;
    }
    if (!m) {
        out << "medium: unreadable\n";
        err << m.error().text << "\n";
        return 1;
    }
    out << "medium: " << MediumTypeTraits::name(m->typeCode) << " (code " << m->typeCode << "), "
        << statusText(m->status()) << "\n"
        << "capacity: " << m->capacitySectors << " sectors, used " << m->usedSectors() << ", free "
        << m->freeSectors() << "\n";
    for (const SessionRecord &s : m->sessions)
        out << "session " << s.number << ": LBA " << s.startLba << ", " << s.size << " sectors, tracks "
            << s.firstTrack << "-" << s.lastTrack << (s.damaged ? ", damaged" : "") << "\n";
    for (const TrackRecord &t : m->tracks)
        out << "track " << t.number << ": session " << t.session << ", LBA " << t.startLba << ", " << t.size
            << " sectors\n";
    // Adds CD-only details after the generic sessions and tracks.
    printCdInfo(m.value(), out);
    return 0;
}

int cmdFaults(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    const std::string path = store.driveDir(l) + "/faults.conf";
    KeyValueFile kv;
    // --clear skips loading, so the set starts empty and any KEY=VALUE given after it forms the
    // whole new set.
    if (!hasFlag(args, "--clear"))
        kv.load(path);
    bool changed = hasFlag(args, "--clear");
    // Arguments from index 1 on. Each one splits at its first '=', so "a=b=c" gives key "a" and
    // value "b=c".
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--clear")
            continue;
        const auto eq = args[i].find('=');
        if (eq == std::string::npos) {
            err << "Faults are given as KEY=VALUE: " << args[i] << "\n";
            return 2;
        }
        const std::string key = args[i].substr(0, eq);
        const std::string value = args[i].substr(eq + 1);
        // An empty value skips the check, so "KEY=" removes the entry, whether or not the key is
        // known.
        if (const std::string why = FaultPlan::checkEntry(key, value); !why.empty() && !value.empty()) {
            err << why << "\n";
            return 2;
        }
        if (value.empty())
            kv.remove(key);
        else
            kv.set(key, value);
        changed = true;
    }
    // The file is saved only when something changed, so plain `faults L` just prints the current
    // set.
    if (changed && !kv.saveAtomically(path)) {
        err << "Cannot write " << path << "\n";
        return 1;
    }
    // Prints the resulting set. An empty set prints nothing, as after --clear.
    for (const auto &[k, v] : kv.values())
        out << k << "=" << v << "\n";
    return 0;
}

int cmdExtract(VirtualDriveStore &store, const Args &args, std::ostream &, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    if (args.size() < 2) {
        err << "A target file is needed\n";
        return 2;
    }
    VirtualRecorder rec(store.driveDir(l));
    // Only a lower- or upper-case ".cue" suffix after a non-empty name selects cue output; ".Cue"
    // writes a plain image.
    if (args[1].size() > 4 && (args[1].ends_with(".cue") || args[1].ends_with(".CUE")))
        return extractCue(rec, args[1], err);
    auto m = rec.storedMedium();
    if (!m) {
        err << m.error().text << "\n";
        return 1;
    }
    if (m->sessions.empty()) {
        err << "The drive holds no recorded disc\n";
        return 1;
    }
    // The default is the last session. A non-number or out-of-range value, such as "first" or "0",
    // is refused.
    const std::string asked = option(args, "--session", std::to_string(m->sessions.size()));
    const auto chosen = wholeNumber(asked, 1, int64_t(m->sessions.size()));
    if (!chosen) {
        err << "There is no session " << asked << "\n";
        return 1;
    }
    const int session = int(*chosen);
    const SessionRecord &s = m->sessions[size_t(session - 1)];
    // The output runs from LBA 0 to the end of the chosen session, so earlier sessions are
    // included.
    const int64_t end = s.startLba + s.size;
    std::ifstream in(rec.dataPath(), std::ios::binary);
    if (!in) {
        err << "Cannot read the disc data " << rec.dataPath() << "\n";
        return 1;
    }
    std::ofstream outFile(args[1], std::ios::binary | std::ios::trunc);
    if (!outFile) {
        err << "Cannot create " << args[1] << "\n";
        return 1;
    }
    std::vector<char> buf(1 << 20);
    // Copied in 1 MiB chunks. For example, end = 1000 sectors gives 2048000 bytes, written as one
    // 1048576-byte chunk followed by 999424 bytes.
    int64_t remaining = end * 2048;
    while (remaining > 0) {
        const std::streamsize want = std::streamsize(std::min<int64_t>(remaining, int64_t(buf.size())));
        in.read(buf.data(), want);
        // A short read returns gcount. The missing bytes become zeros, and the seek to the end
        // makes every later read come up short too.
        std::streamsize got = in ? want : in.gcount();
        // Sectors beyond the sparse file's end read as zeros.
        if (got < want) {
            std::fill(buf.begin() + got, buf.begin() + want, 0);
            in.clear();
            in.seekg(0, std::ios::end);
        }
        outFile.write(buf.data(), want);
        remaining -= want;
    }
    // Flushing before the check makes a failed write show in the stream state while the file is
    // still open.
    outFile.flush();
    if (!outFile) {
        err << "Cannot write " << args[1] << "\n";
        return 1;
    }
    return 0;
}

int cmdLs(VirtualDriveStore &store, const Args &args, std::ostream &out, std::ostream &err)
{
    char l;
    if (!driveArg(store, args, l, err))
        return 1;
    VirtualRecorder rec(store.driveDir(l));
    auto view = DiscView::open(rec);
    if (!view) {
        err << view.error().text << "\n";
        return 1;
    }
    // Without a path, the root folder "\\" is listed. Each line reads "d " or "- ", then the size
    // and the name.
    auto entries = view.value()->list(args.size() > 1 ? args[1] : "\\");
    if (!entries) {
        err << entries.error().text << "\n";
        return 1;
    }
    for (const FsNode *n : entries.value())
        out << (n->isDir ? "d " : "- ") << n->size << " " << n->name << "\n";
    return 0;
}

} // namespace corvanth::engine::tools
