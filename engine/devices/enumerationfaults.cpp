/*
 * Reads the folder-wide faults. A missing or unreadable faults.conf gives the default value: an
 * empty text and code 0.
 */
#include "engine/devices/enumerationfaults.h"

#include "engine/base/keyvaluefile.h"

namespace corvanth::engine {

EnumerationFaults EnumerationFaults::load(const std::string &driveFolder)
{
    EnumerationFaults f;
    KeyValueFile kv;
    if (!kv.load(driveFolder + "/faults.conf"))
        return f;
    f.activationFailText = kv.text("activation_fail_text");
    f.deviceListFailCode = int(kv.number("device_list_fail_code", 0));
    return f;
}

} // namespace corvanth::engine
