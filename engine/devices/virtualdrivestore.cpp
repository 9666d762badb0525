/*
 * Keeps the on-disk folder of virtual drives: one sub-folder per letter whose drive.conf, a
 * KeyValueFile, describes the drive. A drive counts as present only when its drive.conf exists;
 * createDrive writes that file last through saveInfo, and loadInfo reads it back under the same
 * keys. ensureInitialized builds a missing folder in a staging folder and renames it into place,
 * and initialize also rebuilds a folder that exists but is empty. Write speeds are stored per
 * medium class through the one shared kSpeedKeys table.
 */
#include "engine/devices/virtualdrivestore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "engine/devices/deviceerrors.h"
#include "engine/base/keyvaluefile.h"
#include "engine/devices/virtualrecorder.h"

namespace fs = std::filesystem;

namespace corvanth::engine {

namespace {

// KeyValueFile stores number lists as int64_t, so speed lists are widened on save.
std::vector<int64_t> toWide(const std::vector<int> &v)
{
    return {v.begin(), v.end()};
}

std::vector<int> toInts(const std::vector<int64_t> &v)
{
    // Only positive entries are kept, so a stored list "0, 7056" loads as {7056}.
    std::vector<int> out;
    for (int64_t x : v)
        if (x > 0)
            out.push_back(int(x));
    return out;
}

// Load and save both walk this table, so their keys always match. A medium class missing from it
// is neither saved nor loaded.
const std::pair<MediumClass, const char *> kSpeedKeys[] = {
    {MediumClass::CD, "speeds.cd"}, {MediumClass::DVD, "speeds.dvd"}, {MediumClass::BD, "speeds.bd"}};

} // namespace

VirtualDriveStore::VirtualDriveStore(std::string root) : m_root(std::move(root)) {}

std::string VirtualDriveStore::defaultRoot()
{
    // A set but empty variable counts as unset. Without CORVANTH_VRECORDER_DIR and
    // XDG_CONFIG_HOME, HOME=/h gives /h/.config/Corvanth/Corvanth/vrecorder.
    if (const char *dir = std::getenv("CORVANTH_VRECORDER_DIR"); dir && *dir)
        return dir;
    std::string config;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        config = "/tmp";
    return config + "/Corvanth/Corvanth/vrecorder";
}

DriveInfo VirtualDriveStore::defaultDriveInfo(char letter)
{
    DriveInfo d;
    d.letter = letter;
    d.vendor = "Corvanth";
    d.product = "Virtual Recorder";
    d.revision = "1.00";
    d.serialNumber = std::string("VR-") + letter;
    d.connectionInterface = "Virtual";
    d.physicalInterface = "File";
    d.bufferSizeKB = 2048;
    d.regionCode = 2;
    d.regionChangesLeft = 5;
    d.writer = true;
    // Every capability is switched on.
    d.capabilities.set();
    // Whole multiples of the marketed speeds: 48x CD is reported as 7056 KB/s
    // by real drives, so the recorder does the same.
    d.writeSpeeds[MediumClass::CD] = {7056, 5880, 4704, 3528, 2352, 1176, 588};
    // DVD speeds are whole multiples of 1385 (22160 is 16 * 1385), and BD speeds are whole
    // multiples of 4495 (53940 is 12 * 4495).
    d.writeSpeeds[MediumClass::DVD] = {22160, 16620, 11080, 5540, 2770, 1385};
    d.writeSpeeds[MediumClass::BD] = {53940, 26970, 17980, 8990, 4495};
    return d;
}

std::string VirtualDriveStore::driveDir(char letter) const
{
    // The letter is not checked here; callers pass letters already known or parsed.
    return m_root + "/" + std::string(1, letter);
}

std::optional<char> VirtualDriveStore::parseLetter(const std::string &text)
{
    // "e", "E" and "e:" are accepted, while "", "ee" and "E:x" are rejected. Case is folded to
    // upper.
    if (text.empty() || (text.size() > 1 && text.substr(1) != ":"))
        return std::nullopt;
    const char c = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (c < 'A' || c > 'Z')
        return std::nullopt;
    return c;
}

std::vector<char> VirtualDriveStore::letters() const
{
    std::vector<char> out;
    std::error_code ec;
    // The error_code form means a missing root gives an empty list instead of throwing.
    for (const auto &entry : fs::directory_iterator(m_root, ec)) {
        const std::string name = entry.path().filename().string();
        const auto letter = parseLetter(name);
        // A one-character name is required, so a folder named "E:" is skipped even though
        // parseLetter accepts that text. A folder without drive.conf is also skipped, for example
        // one whose description failed to save.
        if (letter && name.size() == 1 && fs::exists(entry.path() / "drive.conf"))
            out.push_back(*letter);
    }
    std::sort(out.begin(), out.end());
    return out;
}

Result<void> VirtualDriveStore::ensureInitialized()
{
    std::error_code ec;
    // Any existing path counts as set up, even an empty folder.
    if (fs::exists(m_root, ec))
        return {};
    // Built beside the real folder and renamed into place, so two programs
    // starting at once never see (or make) a half-made folder.
    const std::string staging = m_root + ".new." + std::to_string(::getpid());
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec)
        return makeError(derr::BadState, "Cannot create the virtual drive folder " + m_root + ": " + ec.message());
    VirtualDriveStore fresh(staging);
    auto r = fresh.createDrive(defaultDriveInfo('E'));
    if (r)
        r = VirtualRecorder(fresh.driveDir('E')).insertMedium(MediumState::blank(MediumCode::DVD_R));
    // When another process has already renamed its own folder into place, this rename fails on the
    // existing, non-empty target. The folder then exists, which counts as success.
    if (r && std::rename(staging.c_str(), m_root.c_str()) != 0 && !fs::exists(m_root, ec))
        r = makeError(derr::BadState, "Cannot create the virtual drive folder " + m_root);
    // The staging folder is removed on every path; after a successful rename it no longer exists.
    fs::remove_all(staging, ec);
    return r;
}

Result<void> VirtualDriveStore::initialize()
{
    std::error_code ec;
    // Only an empty folder goes; one filled meanwhile stays and is kept.
    if (fs::is_directory(m_root, ec) && fs::is_empty(m_root, ec))
        fs::remove(m_root, ec);
    return ensureInitialized();
}

Result<void> VirtualDriveStore::createDrive(const DriveInfo &info)
{
    std::error_code ec;
    const std::string dir = driveDir(info.letter);
    // Only drive.conf decides existence, so a leftover folder without one can be reused.
    if (fs::exists(dir + "/drive.conf", ec))
        return makeError(derr::InvalidArgument, std::string("Drive ") + info.letter + " exists already");
    // This also creates m_root when it is missing. ensureInitialized then finds the folder present
    // and adds no default drive.
    fs::create_directories(dir, ec);
    if (ec)
        return makeError(derr::BadState, "Cannot create " + dir + ": " + ec.message());
    return saveInfo(info);
}

Result<void> VirtualDriveStore::removeDrive(char letter)
{
    std::error_code ec;
    const std::string dir = driveDir(letter);
    if (!fs::exists(dir + "/drive.conf", ec))
        return makeError(derr::InvalidDevice, std::string("No drive ") + letter);
    // The whole drive folder goes, including its medium data, tray state and faults.
    fs::remove_all(dir, ec);
    if (ec)
        return makeError(derr::BadState, "Cannot remove " + dir + ": " + ec.message());
    return {};
}

Result<DriveInfo> VirtualDriveStore::loadInfo(char letter) const
{
    KeyValueFile kv;
    const std::string path = driveDir(letter) + "/drive.conf";
    std::error_code ec;
    // A missing file and an unreadable file give the same InvalidDevice error.
    if (!fs::exists(path, ec) || !kv.load(path))
        return makeError(derr::InvalidDevice, std::string("No drive ") + letter);
    DriveInfo d;
    d.letter = letter;
    d.vendor = kv.text("vendor");
    d.product = kv.text("product");
    d.revision = kv.text("revision");
    d.serialNumber = kv.text("serial");
    d.connectionInterface = kv.text("connection");
    d.physicalInterface = kv.text("physical");
    d.bufferSizeKB = int(kv.number("buffer_kb"));
    d.regionCode = int(kv.number("region"));
    d.regionChangesLeft = int(kv.number("region_changes_left"));
    // A description without the writer key loads as a writing drive.
    d.writer = kv.flag("writer", true);
    d.capabilities = parseCapabilities(kv.text("capabilities"));
    for (const auto &[cls, key] : kSpeedKeys)
        d.writeSpeeds[cls] = toInts(kv.numbers(key));
    return d;
}

Result<void> VirtualDriveStore::saveInfo(const DriveInfo &d)
{
    KeyValueFile kv;
    kv.set("vendor", d.vendor);
    kv.set("product", d.product);
    kv.set("revision", d.revision);
    kv.set("serial", d.serialNumber);
    kv.set("connection", d.connectionInterface);
    kv.set("physical", d.physicalInterface);
    kv.set("buffer_kb", int64_t(d.bufferSizeKB));
    kv.set("region", int64_t(d.regionCode));
    kv.set("region_changes_left", int64_t(d.regionChangesLeft));
    kv.setFlag("writer", d.writer);
    kv.set("capabilities", capabilitiesText(d.capabilities));
    for (const auto &[cls, key] : kSpeedKeys) {
        const auto it = d.writeSpeeds.find(cls);
        // A class without speeds still gets its key, written as an empty list.
        kv.setNumbers(key, it == d.writeSpeeds.end() ? std::vector<int64_t>{} : toWide(it->second));
    }
    // The drive folder must already exist; createDrive makes it before calling this.
    if (!kv.saveAtomically(driveDir(d.letter) + "/drive.conf"))
        return makeError(derr::BadState, std::string("Cannot write the description of drive ") + d.letter);
    return {};
}

} // namespace corvanth::engine
