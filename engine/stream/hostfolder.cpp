#include "engine/stream/hostfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace corvanth::engine {

namespace {

FileTimes hostTimes(const struct stat &st)
{
    FileTimes t;
    t.modified = CivilDateTime::fromUnixUtc(st.st_mtime);
    t.accessed = CivilDateTime::fromUnixUtc(st.st_atime);
    t.created = t.modified;
    return t;
}

// The folders being walked (device, inode), so that a link back to one of
// them is left out instead of being walked for ever.
using FolderIds = std::set<std::pair<dev_t, ino_t>>;

Result<void> addInto(ProjectTree &tree, const std::string &host, ProjectNode &folder, FolderIds &open)
{
    DIR *dir = ::opendir(host.c_str());
    if (!dir)
        return makeError(errc::ReadFailed, "cannot list " + host);
    const int fd = ::dirfd(dir);
    Result<void> result;
    std::string path;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat st {};
        // Links are followed, as the programs follow them; one that leads
        // nowhere (or round in a circle of links) is left out.
        if (::fstatat(fd, name, &st, 0) != 0)
            continue;
        path.assign(host).append("/").append(name);
        if (S_ISDIR(st.st_mode)) {
            const auto id = std::make_pair(st.st_dev, st.st_ino);
            if (open.count(id))
                continue;
            auto made = tree.createDir(name, folder);
            if (!made) {
                result = made.error();
                break;
            }
            (*made)->times = hostTimes(st);
            open.insert(id);
            result = addInto(tree, path, **made, open);
            open.erase(id);
            if (!result)
                break;
        } else if (S_ISREG(st.st_mode)) {
            FileSource src;
            src.size = static_cast<std::uint64_t>(st.st_size);
            src.sourcePath = path; // read as a FileContentStream of the size above
            src.times = hostTimes(st);
            auto added = tree.addFile(folder, name, std::move(src));
            if (!added) {
                result = added.error();
                break;
            }
        }
    }
    ::closedir(dir);
    return result;
}

} // namespace

Result<void> addHostFolder(ProjectTree &tree, const std::string &hostFolder, const std::string &destinationFolder)
{
    ProjectNode *dest = tree.find(destinationFolder);
    if (!dest || !dest->isDir())
        return makeError(errc::DestinationNotFound, "destination folder not found: " + destinationFolder);
    struct stat st {};
    if (::stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return makeError(errc::ReadFailed, "cannot list " + hostFolder);
    FolderIds open{{st.st_dev, st.st_ino}};
    return addInto(tree, hostFolder, *dest, open);
}

} // namespace corvanth::engine
