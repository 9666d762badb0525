#include "engine/devices/libburn/libburndevice.h"

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/devices/libburn/libburnlibrary.h"
#include "engine/devices/libburn/libburnmaps.h"
#include "engine/devices/libburn/libburnsource.h"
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

std::string groupOf(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    if (const struct group *g = ::getgrgid(st.st_gid))
        return g->gr_name;
    return {};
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
    return makeError(burnmap::openErrorCode(e), burnmap::openErrorText(e, path, groupOf(path)));
}

} // namespace

// The grabbed drive as the sector readers see it: close() clears it, so a
// reader that outlives the grab fails its reads instead of touching a
// released drive. libburn reads one request at a time per drive.
struct LibburnDevice::Handle {
    std::mutex mutex;
    burn_drive *drive = nullptr;
};

namespace {

class LibburnBlockSource : public BlockSource {
public:
    LibburnBlockSource(std::shared_ptr<LibburnDevice::Handle> handle, std::uint64_t blocks)
        : m_handle(std::move(handle)), m_blocks(blocks)
    {
    }

    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override { return readBlocks(lba, 1, buf); }
    bool readBlocks(std::uint64_t lba, std::uint32_t count, std::uint8_t *buf) override
    {
        if (count == 0)
            return true;
        if (lba >= m_blocks || count > m_blocks - lba)
            return false;
        std::lock_guard guard(m_handle->mutex);
        if (!m_handle->drive)
            return false;
        off_t got = 0;
        const off_t bytes = off_t(count) * kBlockSize;
        // flag 2: a failed read is our error to report, not a libburn message.
        const int r = burn_read_data(m_handle->drive, off_t(lba) * kBlockSize, reinterpret_cast<char *>(buf), bytes,
                                     &got, 2);
        return r > 0 && got == bytes;
    }
    std::uint64_t blockCount() const override { return m_blocks; }

private:
    std::shared_ptr<LibburnDevice::Handle> m_handle;
    std::uint64_t m_blocks;
};

} // namespace

LibburnDevice::LibburnDevice(std::string address, DriveInfo info)
    : m_address(std::move(address)), m_info(std::move(info))
{
}

LibburnDevice::~LibburnDevice() { close(); }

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
    // A pseudo-drive on a regular file writes whatever the file system takes.
    if (d.drive && burn_drive_get_drive_role(d.drive) == 2) {
        info.writer = true;
        set(C::ReadDVDRAM, true);
        set(C::WriteDVDRAM, true);
    }
    return info;
}

Result<void> LibburnDevice::open()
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
    if (burn_drive_scan_and_grab(&m_driveInfos, const_cast<char *>(m_address.c_str()), 1) <= 0 || !m_driveInfos) {
        const std::string why = burnlib::lastMessage();
        m_driveInfos = nullptr;
        return makeError(derr::InvalidDevice, "The drive " + m_address + " could not be opened"
                                                  + (why.empty() ? std::string(".") : ": " + why));
    }
    m_drive = m_driveInfos[0].drive;
    m_handle = std::make_shared<Handle>();
    m_handle->drive = m_drive;
    m_info = describe(m_driveInfos[0], m_info.letter);
    return {};
}

void LibburnDevice::close()
{
    if (!m_driveInfos)
        return;
    if (m_handle) {
        std::lock_guard readers(m_handle->mutex);
        m_handle->drive = nullptr;
    }
    m_handle.reset();
    std::lock_guard guard(burnlib::lock());
    burn_drive_info_forget(&m_driveInfos[0], 0);
    burn_drive_info_free(m_driveInfos);
    m_driveInfos = nullptr;
    m_drive = nullptr;
}

Result<void> LibburnDevice::needDrive() const
{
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
    // A stdio pseudo-drive on a regular file is rewritten in place from its
    // start: an overwritable medium, like DVD+RW.
    if (burn_drive_get_drive_role(m_drive) == 2)
        return MediumCode::DVD_PLUS_RW;
    return burnmap::mediumCodeForProfile(profile);
}

Result<MediumState> LibburnDevice::medium() const
{
    if (auto r = needDrive(); !r)
        return r.error();
    const burn_disc_status status = burn_disc_get_status(m_drive);
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY)
        return makeError(derr::NoMedium, "There is no disc in the drive.");
    const int code = mediumCode();
    const off_t available = burn_disc_available_space(m_drive, nullptr);
    const int64_t freeSectors = available > 0 ? int64_t(available / kBlockSize) : 0;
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
                tr.format = (burn_track_get_mode(tracks[t]) & BURN_AUDIO) ? TrackFormat::Audio : TrackFormat::DataMode1;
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

namespace {

// The libburn objects of one session write, freed together.
struct BurnJob {
    burn_write_opts *opts = nullptr;
    burn_disc *disc = nullptr;
    burn_session *session = nullptr;
    burn_track *track = nullptr;
    burn_source *source = nullptr;
    ~BurnJob()
    {
        if (source)
            burn_source_free(source);
        if (track)
            burn_track_free(track);
        if (session)
            burn_session_free(session);
        if (disc)
            burn_disc_free(disc);
        if (opts)
            burn_write_opts_free(opts);
    }
};

} // namespace

Result<void> LibburnDevice::write(SectorStream &stream, const WriteRequest &request, WriteObserver &observer)
{
    auto fail = [&stream](int code, std::string text) -> Result<void> {
        stream.cancel();
        return makeError(code, std::move(text));
    };
    auto plan = planWrite();
    if (!plan)
        return fail(plan.error().code, plan.error().text);
    if (request.startLba != plan->startLba)
        return fail(derr::InvalidArgument, "The disc changed since the write was planned.");
    if (stream.sectorSize() != SectorStream::kSectorSize)
        return fail(derr::NotSupportedYet, "This drive writes 2048-byte data sectors only.");
    const uint64_t totalBytes = stream.size() * SectorStream::kSectorSize;
    if (plan->freeSectors >= 0 && stream.size() > uint64_t(plan->freeSectors))
        return fail(derr::MediumNotWritable, "The session does not fit on the disc.");

    BurnJob job;
    job.opts = burn_write_opts_new(m_drive);
    job.disc = burn_disc_create();
    job.session = burn_session_create();
    job.track = burn_track_create();
    job.source = burnsrc::fromStream(stream);
    if (!job.opts || !job.disc || !job.session || !job.track || !job.source)
        return fail(derr::Internal, "The drive library could not prepare the write.");
    burn_track_define_data(job.track, 0, 0, 1, BURN_MODE1);
    if (burn_track_set_source(job.track, job.source) != BURN_SOURCE_OK)
        return fail(derr::Internal, "The drive library refused the data of the session.");
    burn_session_add_track(job.session, job.track, BURN_POS_END);
    burn_disc_add_session(job.disc, job.session, BURN_POS_END);

    burn_write_opts_set_perform_opc(job.opts, 0);
    burn_write_opts_set_underrun_proof(job.opts, 1);
    // Random-access media take a start address and no session flag (their
    // sessions are the file system's business); the others the reverse.
    burn_multi_caps *caps = nullptr;
    if (burn_disc_get_multi_caps(m_drive, BURN_WRITE_NONE, &caps, 0) > 0 && caps) {
        if (caps->start_adr)
            burn_write_opts_set_start_byte(job.opts, off_t(request.startLba) * kBlockSize);
        if (caps->multi_session)
            burn_write_opts_set_multi(job.opts, request.finalize ? 0 : 1);
    }
    if (caps)
        burn_disc_free_multi_caps(&caps);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_write_opts_auto_write_type(job.opts, job.disc, reasons, 0) == BURN_WRITE_NONE)
        return fail(derr::MediumNotWritable, std::string("The drive cannot write this disc: ") + reasons);
    burn_drive_set_speed(m_drive, 0,
                         burnmap::toLibburnKBps(request.speedKBps, MediumTypeTraits::mediumClass(plan->typeCode)));

    burnlib::lastMessage();
    observer.progress(0, totalBytes);
    burn_disc_write(job.opts, job.disc);
    while (burn_drive_get_status(m_drive, nullptr) == BURN_DRIVE_SPAWNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    bool canceled = false;
    bool finalizing = false;
    burn_progress p {};
    for (burn_drive_status s; (s = burn_drive_get_status(m_drive, &p)) != BURN_DRIVE_IDLE;) {
        if (!canceled && observer.canceled()) {
            canceled = true;
            // The writer thread may wait inside the stream: wake it first.
            stream.cancel();
            burn_drive_cancel(m_drive);
        }
        if (s == BURN_DRIVE_CLOSING_TRACK || s == BURN_DRIVE_CLOSING_SESSION) {
            if (!finalizing) {
                finalizing = true;
                observer.progress(totalBytes, totalBytes);
                observer.finalizing();
            }
        } else if (s == BURN_DRIVE_WRITING && p.sectors > 0) {
            const uint64_t done = std::min<uint64_t>(uint64_t(std::max(p.sector, 0)) * kBlockSize, totalBytes);
            observer.progress(done, totalBytes);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (canceled || observer.canceled())
        return fail(derr::Aborted, "The write was aborted.");
    if (!burn_drive_wrote_well(m_drive)) {
        const std::string why = stream.status() == SectorStream::Status::Failed ? stream.errorText()
                                                                               : burnlib::lastMessage();
        return fail(derr::WriteFailed, "The drive failed while writing" + (why.empty() ? std::string(".") : ": " + why));
    }
    if (!finalizing) {
        observer.progress(totalBytes, totalBytes);
        observer.finalizing();
    }
    return {};
}

Result<void> LibburnDevice::closeSession()
{
    return makeError(derr::NotSupportedYet, "Closing a session on its own is not done on this drive yet.");
}

Result<void> LibburnDevice::erase(bool, const std::atomic<bool> *)
{
    return makeError(derr::NotSupportedYet, "Erasing is not done on this drive yet.");
}

Result<void> LibburnDevice::eject()
{
    return makeError(derr::NotSupportedYet, "Ejecting is not done on this drive yet.");
}

Result<void> LibburnDevice::closeTray()
{
    return makeError(derr::NotSupportedYet, "Closing the tray is not done on this drive yet.");
}

Result<void> LibburnDevice::setTrayLocked(bool)
{
    return makeError(derr::NotSupportedYet, "Locking the tray is not done on this drive yet.");
}

std::shared_ptr<BlockSource> LibburnDevice::openMedium() const
{
    auto m = medium();
    if (!m || m->usedSectors() <= 0)
        return nullptr;
    return std::make_shared<LibburnBlockSource>(m_handle, uint64_t(m->usedSectors()));
}

} // namespace corvanth::engine
