#pragma once
// Faults of the whole drive folder, read from "faults.conf" beside the
// drives, for testing the programs' start-up paths:
//
//   activation_fail_text=...   activating the engine fails with this text
//   device_list_fail_code=N    listing the drives fails with code N
//
// Plain value; any thread.

#include <string>

namespace corvanth::engine {

struct EnumerationFaults {
    std::string activationFailText;
    int deviceListFailCode = 0;

    static EnumerationFaults load(const std::string &driveFolder);
};

} // namespace corvanth::engine
