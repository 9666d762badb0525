#pragma once

#include <string>
#include <vector>

namespace corvanth::engine {

// Write-speed arithmetic shared by every device. Speeds are KB/s; a request
// of -1 means "the fastest", anything else settles on the fastest supported
// speed not above it, or the slowest when the request is below them all.
struct SpeedTable {
    static int settle(const std::vector<int> &supported, int requested);

    // "N" + "x" with a whole N, as the programs parse it back as an integer.
    // Drives report speeds that are not exact multiples of 1x (7056 KB/s on
    // a 150 KB/s CD is 47.04x but sold as 48x), so N is the marketed speed
    // nearest to the quotient; above the known speeds it is the rounded one.
    static std::string toText(int kbPerSecond, int unitKbPerSecond);
    static int multiple(int kbPerSecond, int unitKbPerSecond);
};

} // namespace corvanth::engine
