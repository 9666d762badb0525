// Writing a data session through libburn, and what a pseudo-drive needs
// after it: the new session's head at the file's start.
#include "engine/devices/libburn/libburndevice.h"

#include <libburn/libburn.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/devices/libburn/burnrun.h"
#include "engine/devices/libburn/libburncd.h"
#include "engine/devices/libburn/libburnblocksource.h"
#include "engine/devices/libburn/libburnlibrary.h"
#include "engine/devices/libburn/libburnmaps.h"
#include "engine/devices/libburn/libburnsource.h"

namespace corvanth::engine {

using namespace burn;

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

burn_write_opts *LibburnDevice::newWriteOptions(const WriteRequest &request, int typeCode) const
{
    burn_write_opts *opts = burn_write_opts_new(m_drive);
    if (!opts)
        return nullptr;
    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_underrun_proof(opts, 1);
    // Random-access media take a start address and no session flag (their
    // sessions are the file system's business); the others the reverse.
    burn_multi_caps *caps = nullptr;
    if (burn_disc_get_multi_caps(m_drive, BURN_WRITE_NONE, &caps, 0) > 0 && caps) {
        if (caps->start_adr)
            burn_write_opts_set_start_byte(opts, off_t(request.startLba) * kBlockSize);
        if (caps->multi_session)
            burn_write_opts_set_multi(opts, request.finalize ? 0 : 1);
    }
    if (caps)
        burn_disc_free_multi_caps(&caps);
    burn_drive_set_speed(m_drive, 0, burnmap::toLibburnKBps(request.speedKBps, MediumTypeTraits::mediumClass(typeCode)));
    return opts;
}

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
    if (plan->freeSectors >= 0 && stream.size() > uint64_t(plan->freeSectors))
        return fail(derr::MediumNotWritable, "The session does not fit on the disc.");

    BurnJob job;
    job.opts = newWriteOptions(request, plan->typeCode);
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
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_write_opts_auto_write_type(job.opts, job.disc, reasons, 0) == BURN_WRITE_NONE)
        return fail(derr::MediumNotWritable, std::string("The drive cannot write this disc: ") + reasons);

    burnrun::Job run;
    run.drive = m_drive;
    run.opts = job.opts;
    run.disc = job.disc;
    run.totalBytes = stream.size() * SectorStream::kSectorSize;
    // The writer thread may wait inside the stream: wake it first.
    run.onCancel = [&stream] { stream.cancel(); };
    // libburn cancels the source once it saw it fail, so a failed stream
    // may read as canceled by now; the user's own cancel never gets here.
    run.sourceFault = [&stream] {
        const SectorStream::Status s = stream.status();
        return s == SectorStream::Status::Failed || s == SectorStream::Status::Canceled ? stream.errorText()
                                                                                       : std::string();
    };
    if (auto r = burnrun::run(run, observer); !r)
        return fail(r.error().code, r.error().text);
    return finishSession(request.startLba, int64_t(stream.size()), request.finalize);
}

Result<void> LibburnDevice::writeCd(cd::CdWriteJob job, const WriteRequest &request, WriteObserver &observer)
{
    auto stopSources = [&job] {
        for (auto &s : job.sources)
            if (s)
                s->cancel();
    };
    auto fail = [&](const EngineError &e) -> Result<void> {
        stopSources();
        return e;
    };
    auto plan = planWrite();
    if (!plan)
        return fail(plan.error());
    if (MediumTypeTraits::mediumClass(plan->typeCode) != MediumClass::CD)
        return fail({derr::MediumNotWritable, "Audio and raw tracks can only be written to a CD"});
    if (request.startLba != plan->startLba)
        return fail({derr::InvalidArgument, "The disc changed since the write was planned."});
    auto m = medium();
    if (!m)
        return fail(m.error());
    auto session = cd::planCdSession(std::move(job.disc), job.method, request.startLba, int(m->tracks.size()) + 1);
    if (!session)
        return fail(session.error());
    if (plan->freeSectors >= 0 && session->storedSectors() - request.startLba > plan->freeSectors)
        return fail({derr::MediumNotWritable, "The session does not fit on the disc."});

    burn_write_opts *opts = newWriteOptions(request, plan->typeCode);
    if (!opts)
        return fail({derr::Internal, "The drive library could not prepare the write."});
    std::unique_ptr<burn_write_opts, void (*)(burn_write_opts *)> keep(opts, burn_write_opts_free);
    burncd::CdBurn burn;
    if (auto r = burn.build(session.value(), job.method, job.sources, opts); !r)
        return fail(r.error());
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_precheck_write(opts, burn.disc(), reasons, 0) <= 0)
        return fail({derr::MediumNotWritable, std::string("The drive cannot write these tracks: ") + reasons});

    burnrun::Job run;
    run.drive = m_drive;
    run.opts = opts;
    run.disc = burn.disc();
    run.totalBytes = burn.totalBytes();
    run.sectorBytes = 2352;
    run.onCancel = stopSources;
    run.sourceFault = [&job] {
        for (auto &s : job.sources)
            if (s && !s->errorText().empty())
                return s->errorText();
        return std::string();
    };
    if (auto r = burnrun::run(run, observer); !r)
        return fail(r.error());
    return finishSession(request.startLba, session->storedSectors() - request.startLba, request.finalize);
}

Result<void> LibburnDevice::finishSession(int64_t start, int64_t sectors, bool finalize)
{
    if (isPseudoDrive())
        return finishPseudoSession(start, sectors, finalize);
    // libburn keeps the state it read when it grabbed the drive; the next
    // plan needs the new table of contents and writable address.
    burn_drive_re_assess(m_drive, 0);
    return {};
}

Result<void> LibburnDevice::finishPseudoSession(int64_t start, int64_t sectors, bool finalize)
{
    using stdiosessions::kHeadBlocks;
    stdiosessions::Layout layout = pseudoLayout();
    if (layout.wholeImage)
        layout = {};
    layout.sessions.push_back({start, sectors});
    layout.closed = finalize;
    if (auto r = savePseudoLayout(layout); !r)
        return r;

    auto writeAt = [this](int64_t lba, std::uint8_t *data, std::size_t blocks) -> Result<void> {
        burnlib::lastMessage();
        if (burn_random_access_write(m_drive, off_t(lba) * kBlockSize, reinterpret_cast<char *>(data),
                                     off_t(blocks) * kBlockSize, 1) > 0)
            return {};
        const std::string why = burnlib::lastMessage();
        return makeError(derr::WriteFailed, "The head of the session in " + path() + " could not be written"
                                                + (why.empty() ? std::string(".") : ": " + why));
    };
    // The session's system area and volume descriptors; a session shorter
    // than the head leaves the rest zero.
    std::vector<std::uint8_t> head(std::size_t(kHeadBlocks) * kBlockSize, 0);
    const auto copied = std::uint32_t(std::min<int64_t>(kHeadBlocks, sectors));
    LibburnBlockSource source(m_handle, std::uint64_t(start + sectors));
    if (!source.readBlocks(std::uint64_t(start), copied, head.data()))
        return makeError(derr::WriteFailed, "The new session could not be read back from " + path() + ".");
    // Without an ISO 9660 volume the file's head keeps the newest one that
    // has one, which is all xorriso can read anyway.
    if (sectors <= 16 || stdiosessions::volumeBlocksAt(source, std::uint64_t(start)) == 0)
        return {};
    std::uint8_t *descriptors = head.data() + 16 * kBlockSize;
    stdiosessions::setVolumeBlocks(descriptors, std::size_t(kHeadBlocks - 16), std::uint32_t(sectors));
    if (auto r = writeAt(start + 16, descriptors, std::size_t(std::min<int64_t>(16, sectors - 16))); !r)
        return r;
    stdiosessions::setVolumeBlocks(descriptors, std::size_t(kHeadBlocks - 16), std::uint32_t(start + sectors));
    return writeAt(0, head.data(), std::size_t(kHeadBlocks));
}

} // namespace corvanth::engine
