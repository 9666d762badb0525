#include "engine/devices/libburn/libburndevice.h"

#include <libburn/libburn.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/devices/libburn/libburnblocksource.h"
#include "engine/devices/libburn/libburnlibrary.h"
#include "engine/devices/libburn/libburnmaps.h"
#include "engine/reader/sessionreader.h"

namespace corvanth::engine {

using namespace burn;

namespace {

std::string trimmed(const char *text, std::size_t max)
{
    std::string s(text, strnlen(text, max));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// Opening the device node ourselves first tells the reasons libburn only
// reports as "no drive": permission, another program holding it, no node.
Result<void> probeDeviceNode(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_EXCL);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const int e = errno;
    if (e == ENOMEDIUM)
        return {};
    return makeError(burnmap::openErrorCode(e), burnmap::openErrorText(e, path, burnmap::deviceGroup(path)));
}

} // namespace

LibburnDevice::LibburnDevice(std::string address, DriveInfo info)
    : m_address(std::move(address)), m_info(std::move(info))
{
}

LibburnDevice::~LibburnDevice() { close(); }

bool LibburnDevice::isPseudoDrive() const { return m_address.rfind("stdio:", 0) == 0; }

std::string LibburnDevice::path() const { return isPseudoDrive() ? m_address.substr(6) : m_address; }

DriveInfo LibburnDevice::describe(const burn_drive_info &d, char letter)
{
    DriveInfo info;
    info.letter = letter;
    info.vendor = trimmed(d.vendor, sizeof d.vendor);
    info.product = trimmed(d.product, sizeof d.product);
    info.revision = trimmed(d.revision, sizeof d.revision);
    info.bufferSizeKB = d.buffer_size;
    using C = Capability;
    auto set = [&](C c, bool on) { info.capabilities.set(std::size_t(c), on); };
    // libburn's summary flags cover CD and DVD-R/RAM; the finer profile and
    // feature pages are not read here, so the rest stays clear.
    set(C::ReadCDR, d.read_cdr);
    set(C::ReadCDRW, d.read_cdrw);
    set(C::ReadDVD, d.read_dvdrom);
    set(C::ReadDVDR, d.read_dvdr);
    set(C::ReadDVDRAM, d.read_dvdram);
    set(C::WriteCDR, d.write_cdr);
    set(C::WriteCDRW, d.write_cdrw);
    set(C::WriteDVDR, d.write_dvdr);
    set(C::WriteDVDRAM, d.write_dvdram);
    set(C::WriteTest, d.write_simulate);
    info.writer = d.write_cdr || d.write_cdrw || d.write_dvdr || d.write_dvdram;
    // A pseudo-drive on a regular file is shown as a rewritable CD.
    if (d.drive && burn_drive_get_drive_role(d.drive) == 2) {
        info.writer = true;
        for (C c : {C::ReadCDR, C::ReadCDRW, C::WriteCDR, C::WriteCDRW})
            set(c, true);
    }
    return info;
}

// A use looks at the drive as it is: a tray the user opened stays open.
Result<void> LibburnDevice::open() { return grab(false); }

Result<void> LibburnDevice::usable() const
{
    if (isPseudoDrive())
        return m_listingProblem;
    // Not exclusive: a drive another program holds, or whose disc the
    // desktop mounted, is usable later; only a node the user may never
    // open is not.
    const int fd = ::open(m_address.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const int e = errno;
    if (e == ENOMEDIUM || e == EBUSY)
        return {};
    return makeError(burnmap::openErrorCode(e), burnmap::openErrorText(e, m_address, burnmap::deviceGroup(m_address)));
}

Result<void> LibburnDevice::grab(bool load)
{
    if (m_drive)
        return {};
    if (m_address.rfind("/dev/", 0) == 0)
        if (auto r = probeDeviceNode(m_address); !r)
            return r;
    if (!burnlib::ensureStarted())
        return makeError(derr::ActivationFailed, "The drive library could not be started.");
    std::lock_guard guard(burnlib::lock());
    burnlib::lastMessage();
    if (burn_drive_scan_and_grab(&m_driveInfos, const_cast<char *>(m_address.c_str()), load ? 1 : 0) <= 0 || !m_driveInfos) {
        const std::string why = burnlib::lastMessage();
        m_driveInfos = nullptr;
        return makeError(derr::InvalidDevice, "The drive " + m_address + " could not be opened"
                                                  + (why.empty() ? std::string(".") : ": " + why));
    }
    m_drive = m_driveInfos[0].drive;
    m_handle = std::make_shared<Handle>();
    m_handle->drive = m_drive;
    m_info = describe(m_driveInfos[0], m_info.letter);
    m_ejected = false;
    return {};
}

void LibburnDevice::close() { release(false); }

void LibburnDevice::retakeAfterEject() const
{
    // Looking at the drive takes it back; the object stays the same drive.
    auto *self = const_cast<LibburnDevice *>(this);
    if (!self->grab(false))
        return;
    const burn_disc_status status = burn_disc_get_status(m_drive);
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY) {
        // Still open or empty: let it go again rather than hold an open tray.
        self->release(false);
        self->m_ejected = true;
    }
}

void LibburnDevice::release(bool eject)
{
    if (!m_driveInfos)
        return;
    if (m_handle) {
        std::lock_guard readers(m_handle->mutex);
        m_handle->drive = nullptr;
    }
    m_handle.reset();
    std::lock_guard guard(burnlib::lock());
    // Released first, so that an eject opens the tray.
    burn_drive_release(m_drive, eject ? 1 : 0);
    burn_drive_info_forget(&m_driveInfos[0], 0);
    burn_drive_info_free(m_driveInfos);
    m_driveInfos = nullptr;
    m_drive = nullptr;
}

Result<void> LibburnDevice::needDrive() const
{
    if (m_ejected)
        return makeError(derr::NoMedium, "There is no disc in the drive.");
    if (!m_drive)
        return makeError(derr::InvalidDevice, "The drive " + m_address + " is not open.");
    return {};
}

int LibburnDevice::mediumCode() const
{
    int profile = 0;
    char name[80] = {};
    if (burn_disc_get_profile(m_drive, &profile, name) <= 0)
        return MediumCode::Unknown;
    if (burn_drive_get_drive_role(m_drive) == 2)
        return MediumCode::CD_RW;
    return burnmap::mediumCodeForProfile(profile);
}

Result<MediumState> LibburnDevice::medium() const
{
    if (m_ejected)
        retakeAfterEject();
    if (auto r = needDrive(); !r)
        return r.error();
    const burn_disc_status status = burn_disc_get_status(m_drive);
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY)
        return makeError(derr::NoMedium, "There is no disc in the drive.");
    const int code = mediumCode();
    const off_t available = burn_disc_available_space(m_drive, nullptr);
    const int64_t freeSectors = available > 0 ? int64_t(available / kBlockSize) : 0;
    if (isPseudoDrive())
        return pseudoMedium(freeSectors);
    // libburn keeps calling an overwritable medium blank after writing it,
    // so only the file system on it tells.
    const bool overwritable = MediumTypeTraits::overwritable(code);
    if (status == BURN_DISC_BLANK && !overwritable)
        return MediumState::blank(code, freeSectors);

    MediumState m;
    m.typeCode = code;
    m.closed = status == BURN_DISC_FULL && !MediumTypeTraits::overwritable(code);
    burn_disc *disc = overwritable ? nullptr : burn_drive_get_disc(m_drive);
    if (disc) {
        int sessionCount = 0;
        burn_session **sessions = burn_disc_get_sessions(disc, &sessionCount);
        for (int s = 0; s < sessionCount && s < 99; ++s) {
            int trackCount = 0;
            burn_track **tracks = burn_session_get_tracks(sessions[s], &trackCount);
            SessionRecord rec;
            rec.number = s + 1;
            for (int t = 0; t < trackCount && t < 99; ++t) {
                burn_toc_entry e {};
                burn_track_get_entry(tracks[t], &e);
                TrackRecord tr;
                tr.number = int(m.tracks.size()) + 1;
                tr.session = rec.number;
                tr.startLba = e.start_lba;
                tr.size = (e.extensions_valid & 1) ? e.track_blocks : 0;
                const int mode = burn_track_get_mode(tracks[t]);
                tr.format = (mode & BURN_AUDIO)                             ? TrackFormat::Audio
                    : (mode & (BURN_MODE2 | BURN_FORM1 | BURN_FORM2)) != 0 ? TrackFormat::DataMode2
                                                                            : TrackFormat::DataMode1;
                if (t == 0) {
                    rec.startLba = tr.startLba;
                    rec.firstTrack = tr.number;
                }
                rec.lastTrack = tr.number;
                rec.size = tr.startLba + tr.size - rec.startLba;
                m.tracks.push_back(tr);
            }
            if (trackCount > 0)
                m.sessions.push_back(rec);
        }
        burn_disc_free(disc);
    }
    // Overwritable media have no table of contents worth the name: the
    // data is the ISO 9660 volume from LBA 0, as long as it says it is.
    if (overwritable) {
        constexpr std::uint64_t kAnySize = std::uint64_t(1) << 31;
        SessionReader probe(std::make_shared<LibburnBlockSource>(m_handle, kAnySize), 0);
        if (const std::uint64_t end = probe.isoVolumeEnd(); end > 0 && end < kAnySize) {
            m.sessions.push_back(SessionRecord{1, 0, int64_t(end), 1, 1, false});
            m.tracks.push_back(TrackRecord{1, 1, 0, int64_t(end), TrackFormat::DataMode1});
        }
    }
    if (MediumTypeTraits::mediumClass(code) == MediumClass::CD)
        m.cd.cdText = leadinText();
    m.capacitySectors = m.usedSectors() + freeSectors;
    return m;
}

std::vector<int> LibburnDevice::writeSpeeds() const
{
    std::vector<int> speeds;
    if (!m_drive)
        return speeds;
    const MediumClass cls = MediumTypeTraits::mediumClass(mediumCode());
    burn_speed_descriptor *list = nullptr;
    if (burn_drive_get_speedlist(m_drive, &list) > 0) {
        for (burn_speed_descriptor *d = list; d; d = d->next) {
            const int kb = burnmap::toProgramKBps(d->write_speed, cls);
            if (kb > 0 && std::find(speeds.begin(), speeds.end(), kb) == speeds.end())
                speeds.push_back(kb);
        }
        burn_drive_free_speedlist(&list);
    }
    std::sort(speeds.rbegin(), speeds.rend());
    return speeds;
}

Result<WritePlan> LibburnDevice::planWrite() const
{
    auto m = medium();
    if (!m)
        return m.error();
    if (isPseudoDrive()) {
        const int64_t start = stdiosessions::nextStart(pseudoLayout());
        if (start < 0 || !m->whyNotWritable().empty())
            return makeError(derr::MediumNotWritable, "The disc in the drive cannot take another session.");
        return WritePlan{start, std::max<int64_t>(0, m->capacitySectors - start), m->typeCode};
    }
    const burn_disc_status status = burn_disc_get_status(m_drive);
    const bool overwritable = MediumTypeTraits::overwritable(m->typeCode);
    if (!overwritable && status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
        return makeError(derr::MediumNotWritable, "The disc in the drive cannot take another session.");
    WritePlan plan;
    plan.typeCode = m->typeCode;
    plan.freeSectors = m->freeSectors();
    if (!overwritable && status == BURN_DISC_APPENDABLE) {
        burn_write_opts *opts = burn_write_opts_new(m_drive);
        int lba = 0, nwa = 0;
        if (burn_disc_track_lba_nwa(m_drive, opts, 0, &lba, &nwa) > 0)
            plan.startLba = nwa;
        burn_write_opts_free(opts);
    }
    return plan;
}

std::vector<cd::CdTextPack> LibburnDevice::leadinText() const
{
    // Eight blocks of at most 256 packs each are all a lead-in can hold.
    constexpr int kMaxPacks = 8 * 256;
    std::vector<cd::CdTextPack> packs;
    unsigned char *bytes = nullptr;
    int count = 0;
    if (burn_disc_get_leadin_text(m_drive, &bytes, &count, 0) == 1 && bytes && count > 0 && count <= kMaxPacks) {
        packs.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            std::memcpy(packs[std::size_t(i)].data(), bytes + std::size_t(i) * 18, 18);
    }
    std::free(bytes);
    return packs;
}

// The file's sessions; a pseudo-drive only.
stdiosessions::Layout LibburnDevice::pseudoLayout() const
{
    if (!m_handle)
        return {};
    struct stat st {};
    if (::stat(path().c_str(), &st) != 0 || st.st_size < off_t(kBlockSize))
        return {};
    const std::uint64_t blocks = std::uint64_t(st.st_size) / kBlockSize;
    std::ifstream table(tablePath(), std::ios::binary);
    if (table) {
        std::string text(8193, '\0');
        text.resize(std::size_t(table.read(text.data(), std::streamsize(text.size())).gcount()));
        if (auto layout = stdiosessions::parseTable(text, blocks))
            return *layout;
    }
    LibburnBlockSource source(m_handle, blocks);
    return stdiosessions::scan(source, blocks);
}

std::string LibburnDevice::tablePath() const { return path() + ".toc"; }

Result<void> LibburnDevice::savePseudoLayout(const stdiosessions::Layout &layout)
{
    // Written beside and renamed, so the table is the old or the new one.
    const std::string part = tablePath() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << stdiosessions::tableText(layout);
        if (!out.flush())
            return makeError(derr::WriteFailed, "The session table of " + path() + " could not be written.");
    }
    if (std::rename(part.c_str(), tablePath().c_str()) != 0)
        return makeError(derr::WriteFailed, "The session table of " + path() + " could not be written.");
    return {};
}

Result<MediumState> LibburnDevice::pseudoMedium(int64_t freeSectors) const
{
    const stdiosessions::Layout layout = pseudoLayout();
    MediumState m;
    m.typeCode = MediumCode::CD_RW;
    for (const stdiosessions::Span &span : layout.sessions) {
        const int n = int(m.sessions.size()) + 1;
        m.sessions.push_back(SessionRecord{n, span.start, span.size, n, n, false});
        m.tracks.push_back(TrackRecord{n, n, span.start, span.size, TrackFormat::DataMode1});
    }
    // An image written whole at the file's start leaves no room for a head
    // in front of a next session: it reads as a closed disc.
    m.closed = !m.sessions.empty() && (layout.wholeImage || layout.closed);
    // The file may grow as far as its file system lets it, but no further
    // than the disc it stands for.
    m.capacitySectors = std::min(m.usedSectors() + freeSectors,
                                 MediumTypeTraits::defaultCapacitySectors(MediumCode::CD_RW));
    m.capacitySectors = std::max(m.capacitySectors, m.usedSectors());
    return m;
}

std::shared_ptr<BlockSource> LibburnDevice::openMedium() const
{
    auto m = medium();
    if (!m || m->usedSectors() <= 0)
        return nullptr;
    return std::make_shared<LibburnBlockSource>(m_handle, uint64_t(m->usedSectors()));
}

} // namespace corvanth::engine
