/*
 * Loads, checks and saves a drive's fault plan as key=value lines. load fills in a missing text
 * when its number is set and skips malformed range items. checkEntry vets one key and value before
 * it is written. save writes back only the faults that are set.
 */
#include "engine/devices/faultplan.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "engine/base/keyvaluefile.h"

namespace corvanth::engine {

FaultPlan FaultPlan::load(const std::string &path)
{
    FaultPlan f;
    KeyValueFile kv;
    if (!kv.load(path))
        return f;
    f.burnFailPercent = int(kv.number("burn_fail_percent", -1));
    f.burnFailText = kv.text("burn_fail_text");
    // A burn failure still needs a text to report, so "Write error" is used when none is given.
    // Prepare does the same with "Prepare failed".
    if (f.burnFailPercent >= 0 && f.burnFailText.empty())
        f.burnFailText = "Write error";
    f.eraseFailText = kv.text("erase_fail_text");
    f.refusedAddSource = kv.text("refuse_add_source");
    f.prepareFailCode = int(kv.number("prepare_fail_code", 0));
    f.prepareFailText = kv.text("prepare_fail_text");
    if (f.prepareFailCode != 0 && f.prepareFailText.empty())
        f.prepareFailText = "Prepare failed";
    f.writeRateKBps = kv.number("write_rate_kbps", 0);
    // stod throws on text that is not a number; the erase then takes no time instead of failing
    // the whole load.
    try {
        f.eraseSeconds = std::stod(kv.text("erase_seconds", "0"));
    } catch (...) {
        f.eraseSeconds = 0;
    }
    std::stringstream ranges(kv.text("unreadable"));
    std::string item;
    while (std::getline(ranges, item, ',')) {
        // Items without a dash are skipped and ones that fail to parse are dropped, so
        // "0-2047,x,5-,40960-45055" keeps two ranges.
        const auto dash = item.find('-');
        if (dash == std::string::npos)
            continue;
        try {
            f.unreadable.emplace_back(std::stoull(item.substr(0, dash)), std::stoull(item.substr(dash + 1)));
        } catch (...) {
        }
    }
    return f;
}

std::string FaultPlan::checkEntry(const std::string &key, const std::string &value)
{
    static const char *const texts[] = {"burn_fail_text", "erase_fail_text", "refuse_add_source", "prepare_fail_text"};
    static const char *const numbers[] = {"burn_fail_percent", "prepare_fail_code", "write_rate_kbps"};
    // A line break would start a new key in the file, so it is refused before the key is even
    // looked at.
    if (value.find_first_of("\r\n") != std::string::npos)
        return "A fault value cannot hold a line break";
    const auto is = [&key](const auto &names) {
        return std::find(std::begin(names), std::end(names), key) != std::end(names);
    };
    const auto digits = [](const std::string &s, const char *extra) {
        return !s.empty() && s.find_first_not_of(std::string("0123456789") + extra) == std::string::npos;
    };
    if (is(texts))
        return {};
    // Digits only and at most nine of them, so the value fits an int: "123456789" passes, while
    // "1234567890" and "-5" do not.
    if (is(numbers))
        return digits(value, "") && value.size() <= 9 ? std::string() : key + " needs a whole number";
    if (key == "erase_seconds")
        return digits(value, ".") && value.size() <= 9 ? std::string() : key + " needs a number of seconds";
    // Only the characters are checked, not the shape; load later skips any item that does not
    // parse as from-to.
    if (key == "unreadable")
        return digits(value, "-,") ? std::string() : key + " needs byte ranges like 0-2047,40960-45055";
    return "Unknown fault key: " + key;
}

bool FaultPlan::save(const std::string &path) const
{
    KeyValueFile kv;
    // A burn or prepare text is saved only together with its number; with the number unset, the
    // text is left out.
    if (burnFailPercent >= 0) {
        kv.set("burn_fail_percent", int64_t(burnFailPercent));
        kv.set("burn_fail_text", burnFailText);
    }
    if (!eraseFailText.empty())
        kv.set("erase_fail_text", eraseFailText);
    if (!refusedAddSource.empty())
        kv.set("refuse_add_source", refusedAddSource);
    if (prepareFailCode != 0) {
        kv.set("prepare_fail_code", int64_t(prepareFailCode));
        kv.set("prepare_fail_text", prepareFailText);
    }
    if (writeRateKBps > 0)
        kv.set("write_rate_kbps", writeRateKBps);
    // to_string writes six decimals, so 5 becomes "5.000000", which load's stod reads back as 5.
    if (eraseSeconds > 0)
        kv.set("erase_seconds", std::to_string(eraseSeconds));
    std::string ranges;
    for (const auto &[from, to] : unreadable)
        ranges += (ranges.empty() ? "" : ",") + std::to_string(from) + "-" + std::to_string(to);
    if (!ranges.empty())
        kv.set("unreadable", ranges);
    return kv.saveAtomically(path);
}

} // namespace corvanth::engine
