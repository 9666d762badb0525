// Erasing, closing the last session, the tray.
#include "engine/devices/libburn/libburndevice.h"

#include <libburn/libburn.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/devices/libburn/libburnlibrary.h"

namespace corvanth::engine {

using namespace burn;

Result<void> LibburnDevice::waitWhileBusy(const char *what, const std::atomic<bool> *cancel)
{
    while (burn_drive_get_status(m_drive, nullptr) == BURN_DRIVE_SPAWNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The drive blanks or formats on its own once told to; it cannot be
    // stopped safely, so a cancel only stops waiting for the news.
    (void)cancel;
    while (burn_drive_get_status(m_drive, nullptr) != BURN_DRIVE_IDLE)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!burn_drive_wrote_well(m_drive)) {
        const std::string why = burnlib::lastMessage();
        return makeError(derr::WriteFailed, std::string("The drive failed while ") + what
                                                + (why.empty() ? std::string(".") : ": " + why));
    }
    burn_drive_re_assess(m_drive, 0);
    return {};
}

Result<void> LibburnDevice::erasePseudo()
{
    // A file drive is blanked by emptying the file: nothing of an old
    // session can then be taken for a new one's.
    if (::truncate(path().c_str(), 0) != 0)
        return makeError(derr::WriteFailed, "The disc in " + path() + " could not be erased.");
    std::remove(tablePath().c_str());
    return {};
}

Result<void> LibburnDevice::erase(bool quick, const std::atomic<bool> *cancel)
{
    auto m = medium();
    if (!m)
        return m.error();
    if (!MediumTypeTraits::rewritable(m->typeCode))
        return makeError(derr::MediumNotErasable, "The disc in the drive is not rewritable");
    if (isPseudoDrive())
        return erasePseudo();
    burnlib::lastMessage();
    int status = 0;
    off_t size = 0;
    unsigned dummy = 0;
    int formats = 0;
    const bool haveFormats = burn_disc_get_formats(m_drive, &status, &size, &dummy, &formats) > 0;
    if (haveFormats && status == BURN_FORMAT_IS_UNFORMATTED) {
        // A new DVD+RW, DVD-RAM or BD-RE is formatted before its first use.
        burn_disc_format(m_drive, 0, 0);
        return waitWhileBusy("formatting the disc", cancel);
    }
    if (MediumTypeTraits::overwritable(m->typeCode)) {
        // Formatted overwritable media have no blank state: once the first
        // 64 KiB (system area and volume descriptors) are zero, no reader
        // finds a file system and the next write starts afresh.
        std::vector<char> zeros(64 * 1024, 0);
        if (burn_random_access_write(m_drive, 0, zeros.data(), off_t(zeros.size()), 1) <= 0) {
            const std::string why = burnlib::lastMessage();
            return makeError(derr::WriteFailed, "The disc could not be erased" + (why.empty() ? std::string(".") : ": " + why));
        }
        burn_drive_re_assess(m_drive, 0);
        return {};
    }
    const burn_disc_status s = burn_disc_get_status(m_drive);
    if (s != BURN_DISC_FULL && s != BURN_DISC_APPENDABLE)
        return {}; // already blank
    burn_disc_erase(m_drive, quick ? 1 : 0);
    return waitWhileBusy("erasing the disc", cancel);
}

Result<void> LibburnDevice::closeSession()
{
    auto m = medium();
    if (!m)
        return m.error();
    if (!m->hasOpenSession())
        return makeError(derr::NothingToClose, "There is no open session on the disc");
    if (isPseudoDrive()) {
        stdiosessions::Layout layout = pseudoLayout();
        layout.closed = true;
        return savePseudoLayout(layout);
    }
    burn_write_opts *opts = burn_write_opts_new(m_drive);
    if (!opts)
        return makeError(derr::Internal, "The drive library could not prepare closing the disc.");
    burn_write_opts_set_write_type(opts, BURN_WRITE_TAO, BURN_BLOCK_MODE1);
    burn_write_opts_set_multi(opts, 0);
    burn_write_opts_set_simulate(opts, 0);
    burnlib::lastMessage();
    // bit0: close even when the drive saw no damage, which is the case of
    // an intact disc left open for more sessions.
    const int r = burn_disc_close_damaged(opts, 1);
    burn_write_opts_free(opts);
    if (r <= 0) {
        const std::string why = burnlib::lastMessage();
        return makeError(derr::WriteFailed, "The disc could not be closed" + (why.empty() ? std::string(".") : ": " + why));
    }
    burn_drive_re_assess(m_drive, 0);
    return {};
}

Result<void> LibburnDevice::eject()
{
    if (auto r = needDrive(); !r)
        return m_ejected ? Result<void>{} : r;
    if (isPseudoDrive())
        return {};
    // libburn opens the tray when it lets the drive go; the drive is
    // grabbed again when the tray is closed.
    release(true);
    m_ejected = true;
    return {};
}

Result<void> LibburnDevice::closeTray()
{
    if (isPseudoDrive())
        return needDrive();
    // Grabbing with loading closes the tray; a use grabbed the drive
    // without it, so it is let go and grabbed again.
    release(false);
    return grab(true);
}

Result<void> LibburnDevice::setTrayLocked(bool locked)
{
    // libburn keeps the tray locked for as long as it holds the drive and
    // unlocks it when it lets go (eject or close), so there is nothing to
    // do either way while the drive is held.
    (void)locked;
    return needDrive();
}

} // namespace corvanth::engine
