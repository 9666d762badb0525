#include "engine/devices/libburn/libburnlibrary.h"

#include <libburn/libburn.h>

namespace corvanth::engine::burnlib {

using namespace burn;

bool ensureStarted()
{
    static const bool started = [] {
        if (!burn_initialize())
            return false;
        // Queue everything, print nothing: errors reach the user as our texts.
        burn_msgs_set_severities(const_cast<char *>("ALL"), const_cast<char *>("NEVER"),
                                 const_cast<char *>("libburn: "));
        // Linux SCSI generic devices are not scanned: /dev/sr* is the family.
        burn_preset_device_open(1, 0, 0);
        return true;
    }();
    return started;
}

std::mutex &lock()
{
    static std::mutex m;
    return m;
}

std::string lastMessage()
{
    std::string worst;
    int worstSeverity = -1;
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0, osErrno = 0;
    while (burn_msgs_obtain(const_cast<char *>("ALL"), &code, text, &osErrno, severity) > 0) {
        int rank = 0;
        burn_text_to_sev(severity, &rank, 0);
        if (rank >= worstSeverity) {
            worstSeverity = rank;
            worst = text;
        }
    }
    return worst;
}

} // namespace corvanth::engine::burnlib
