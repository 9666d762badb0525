#pragma once
// Faults a test (or a person trying the programs) asks a virtual drive to
// show, read from the drive's "faults.conf". Every key is optional:
//
//   burn_fail_percent=40        fail a burn once it reaches 40 %
//   burn_fail_text=Power calibration error
//   erase_fail_text=...         erase fails with this text
//   refuse_add_source=/path     AddFile of this source path fails
//   prepare_fail_code=123       Prepare fails with this code ...
//   prepare_fail_text=...       ... and this text
//   write_rate_kbps=2000        pace writing (so timers and speeds can be seen)
//   erase_seconds=5             how long an erase takes
//   unreadable=0-2047,40960-45055   byte ranges of the medium that fail to read
//
// Plain value; any thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvanth::engine {

struct FaultPlan {
    int burnFailPercent = -1;
    std::string burnFailText;
    std::string eraseFailText;
    std::string refusedAddSource;
    int prepareFailCode = 0;
    std::string prepareFailText;
    int64_t writeRateKBps = 0;   // 0 = as fast as possible
    double eraseSeconds = 0;
    std::vector<std::pair<uint64_t, uint64_t>> unreadable; // inclusive byte ranges

    static FaultPlan load(const std::string &path);
    bool save(const std::string &path) const;

    // Why `key`=`value` cannot go into a drive's faults.conf (an unknown key,
    // a number that is none, a line break), or empty when it can.
    static std::string checkEntry(const std::string &key, const std::string &value);
};

} // namespace corvanth::engine
