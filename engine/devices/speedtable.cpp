#include "engine/devices/speedtable.h"

#include <algorithm>
#include <cmath>

namespace corvanth::engine {

namespace {

// Speeds drives are sold with; whole numbers only, as fractional texts
// ("2.4x") break the programs' integer parsing.
const int kMarketed[] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 32, 40, 48, 52, 56};

} // namespace

int SpeedTable::settle(const std::vector<int> &supported, int requested)
{
    if (supported.empty())
        return 0;
    const int fastest = *std::max_element(supported.begin(), supported.end());
    const int slowest = *std::min_element(supported.begin(), supported.end());
    if (requested < 0)
        return fastest;
    int best = -1;
    for (int s : supported)
        if (s <= requested && s > best)
            best = s;
    return best < 0 ? slowest : best;
}

int SpeedTable::multiple(int kbPerSecond, int unitKbPerSecond)
{
    if (kbPerSecond <= 0 || unitKbPerSecond <= 0)
        return 0;
    const double x = double(kbPerSecond) / double(unitKbPerSecond);
    const int top = kMarketed[std::size(kMarketed) - 1];
    if (x > top + 2)
        return int(std::lround(x));
    int best = kMarketed[0];
    for (int m : kMarketed)
        if (std::fabs(m - x) < std::fabs(best - x))
            best = m;
    return best;
}

std::string SpeedTable::toText(int kbPerSecond, int unitKbPerSecond)
{
    return std::to_string(multiple(kbPerSecond, unitKbPerSecond)) + "x";
}

} // namespace corvanth::engine
