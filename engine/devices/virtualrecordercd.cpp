// The virtual recorder's CD sessions: tracks of any mode written as whole
// sectors, with the cooked view of their data tracks beside them.

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/directwriter.h"
#include "engine/cd/cddiscstream.h"
#include "engine/cd/cookedtee.h"
#include "engine/base/keyvaluefile.h"
#include "engine/devices/virtualrecorder.h"
#include "engine/stream/readaheadstream.h"

namespace corvanth::engine {

namespace {

// Sectors made ahead at a time: one direct write of the copier.
constexpr std::size_t kReadAheadSectors = 2048;

} // namespace

Result<void> VirtualRecorder::writeCd(cd::CdWriteJob job, const WriteRequest &request, WriteObserver &observer)
{
    auto m = medium();
    if (!m)
        return m.error();
    if (MediumTypeTraits::mediumClass(m->typeCode) != MediumClass::CD)
        return makeError(derr::MediumNotWritable, "Audio and raw tracks can only be written to a CD");
    // The lock is taken by the write itself, which checks again that the
    // session still starts where it was laid out.
    auto session = cd::planCdSession(std::move(job.disc), job.method, request.startLba, int(m->tracks.size()) + 1);
    if (!session)
        return session.error();
    cd::CdDiscStream raw(session.value(), std::move(job.sources));
    if (raw.status() == SectorStream::Status::Failed)
        return makeError(raw.errorCode(), raw.errorText());

    std::vector<std::pair<int64_t, int64_t>> dataRanges;
    for (const cd::Track &t : session->sessions.front().tracks)
        if (cd::isData(t.mode))
            dataRanges.emplace_back(t.pregapStart(), t.end());
    // Past the page cache as the whole sectors go: in the cache this copy
    // held up both writers whenever the kernel flushed it.
    const int fd = openForDirectWrite(dataPath().c_str());
    if (fd < 0) {
        raw.cancel();
        return makeError(derr::WriteFailed, "Cannot open the disc data of " + m_dir);
    }
    Result<void> result;
    {
        // Three steps, each on a thread of its own, so that none waits for
        // another: the sectors are built, then their cooked copy is written,
        // then they are written themselves. The helpers and then the copy
        // are done before the file is closed.
        ReadAheadStream built(raw, kReadAheadSectors);
        cd::CookedTee tee(built, fd, raw.firstLba(), std::move(dataRanges));
        ReadAheadStream ahead(tee, kReadAheadSectors);
        result = writeSession(ahead, request, observer, &session.value(), job.method);
    }
    ::close(fd);
    return result;
}

Result<void> VirtualRecorder::pressMedium(int typeCode)
{
    if (!MediumTypeTraits::valid(typeCode))
        return makeError(derr::InvalidArgument, "Unknown disc type " + std::to_string(typeCode));
    auto held = lock();
    if (!held)
        return held.error();
    auto m = loadMediumFile();
    if (!m)
        return m.error();
    MediumState pressed = m.value();
    pressed.typeCode = typeCode;
    pressed.closed = true;
    return saveMedium(pressed);
}

} // namespace corvanth::engine
