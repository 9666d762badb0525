/*
 * Resolves a relative entry of a playlist or cue sheet to an existing regular file, first as
 * written, then with backslashes turned into slashes.
 */
#include "engine/base/listedpaths.h"

#include <algorithm>

#include <sys/stat.h>

namespace corvanth::engine {

namespace {

bool isRegularFile(const std::string &path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string listedFile(const std::string &folder, const std::string &entry)
{
    if (entry.empty())
        return {};
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    if (isRegularFile(prefix + entry))
        return prefix + entry;
    // Only an entry holding a backslash gets the second try.
    if (entry.find('\\') == std::string::npos)
        return {};
    std::string slashed = entry;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return isRegularFile(prefix + slashed) ? prefix + slashed : std::string();
}

} // namespace corvanth::engine
