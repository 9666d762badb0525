#include "engine/stream/hostfolder.h"

#include <filesystem>
#include <sys/stat.h>


namespace corvanth::engine {

namespace fs = std::filesystem;

namespace {

FileTimes hostTimes(const struct stat &st)
{
    FileTimes t;
    t.modified = CivilDateTime::fromUnixUtc(st.st_mtime);
    t.accessed = CivilDateTime::fromUnixUtc(st.st_atime);
    t.created = t.modified;
    return t;
}

Result<void> addInto(ProjectTree &tree, const fs::path &host, ProjectNode &folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0)
            return makeError(errc::ReadFailed, "cannot access " + p.string());
        const std::string name = p.filename().string();
        const std::string dest = folder.path();
        if (S_ISDIR(st.st_mode)) {
            auto made = tree.createDir(name, dest);
            if (!made)
                return made.error();
            (*made)->times = hostTimes(st);
            if (auto r = addInto(tree, p, **made); !r)
                return r;
        } else if (S_ISREG(st.st_mode)) {
            FileSource src;
            src.size = static_cast<std::uint64_t>(st.st_size);
            src.sourcePath = p.string(); // read as a FileContentStream of the size above
            src.times = hostTimes(st);
            auto added = tree.addFile(dest, name, std::move(src));
            if (!added)
                return added.error();
        }
    }
    if (ec)
        return makeError(errc::ReadFailed, "cannot list " + host.string() + ": " + ec.message());
    return {};
}

} // namespace

Result<void> addHostFolder(ProjectTree &tree, const std::string &hostFolder, const std::string &destinationFolder)
{
    ProjectNode *dest = tree.find(destinationFolder);
    if (!dest || !dest->isDir())
        return makeError(errc::DestinationNotFound, "destination folder not found: " + destinationFolder);
    return addInto(tree, fs::path(hostFolder), *dest);
}

} // namespace corvanth::engine
