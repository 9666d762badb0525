#include "engine/devices/mountinfo.h"

#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace corvanth::engine::mountinfo {

namespace {

// Far more mounts than any system has, and a 64 KiB line limit (paths are
// at most 4 KiB each).
constexpr std::size_t kMaxLines = 100000;
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kMaxTableBytes = 64 * 1024 * 1024;

std::string unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            const bool octal = a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7';
            if (octal) {
                out.push_back(char((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::vector<std::string_view> split(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size() && fields.size() < 64) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const std::size_t end = line.find(' ', at);
        if (at < line.size())
            fields.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return fields;
}

bool parseNumber(std::string_view text, unsigned &out)
{
    if (text.empty() || text.size() > 9)
        return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + unsigned(c - '0');
    }
    return true;
}

} // namespace

std::vector<Entry> parse(std::string_view table)
{
    std::vector<Entry> entries;
    std::size_t at = 0, lines = 0;
    while (at < table.size() && lines++ < kMaxLines) {
        std::size_t end = table.find('\n', at);
        if (end == std::string_view::npos)
            end = table.size();
        const std::string_view line = table.substr(at, end - at);
        at = end + 1;
        if (line.size() > kMaxLine)
            continue;
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const auto f = split(line);
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (f.size() < 6 || dash + 2 >= f.size())
            continue;
        const std::size_t colon = f[2].find(':');
        Entry e;
        if (colon == std::string_view::npos || !parseNumber(f[2].substr(0, colon), e.major)
            || !parseNumber(f[2].substr(colon + 1), e.minor))
            continue;
        e.mountPoint = unescape(f[4]);
        e.source = unescape(f[dash + 2]);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string mountPointOf(const std::vector<Entry> &entries, const std::string &devicePath)
{
    struct stat st {};
    const bool isBlock = ::stat(devicePath.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
    for (const Entry &e : entries) {
        if (isBlock ? (e.major == major(st.st_rdev) && e.minor == minor(st.st_rdev)) : e.source == devicePath)
            return e.mountPoint;
    }
    return {};
}

std::string mountPointOf(const std::string &devicePath)
{
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    if (!in)
        return {};
    std::string table;
    char buf[65536];
    while (table.size() < kMaxTableBytes && in.read(buf, sizeof buf).gcount() > 0)
        table.append(buf, std::size_t(in.gcount()));
    return mountPointOf(parse(table), devicePath);
}

} // namespace corvanth::engine::mountinfo
