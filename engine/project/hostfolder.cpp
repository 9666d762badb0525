/*
 * Walks a host folder depth first, making a project folder for each sub-folder and adding each
 * regular file as a FileSource that names its host path and size. Listings come from one
 * FolderLister by ticket: each folder takes its own listing, then asks in one batch for the
 * sub-folders it will enter before adding its entries. The (device, inode) set holds only the
 * folders on the current path, so a link back to an ancestor is skipped, while one folder reached
 * by two paths is walked twice. The first error ends the walk.
 */
#include "engine/project/hostfolder.h"

#include <set>
#include <sys/stat.h>
#include <utility>

#include "engine/stream/folderlister.h"

namespace corvanth::engine {

namespace {

// Only st_mtime and st_atime are read, so the creation date repeats the modification date.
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

std::pair<dev_t, ino_t> idOf(const struct stat &st) { return {st.st_dev, st.st_ino}; }

Result<void> addInto(ProjectTree &tree, FolderLister &lister, const std::string &host,
                     const FolderLister::Ticket &ticket, ProjectNode &folder, FolderIds &open)
{
    const HostListing listing = lister.take(ticket);
    if (!listing.listed)
        return makeError(errc::ReadFailed, "cannot list " + host);
    // The sub-folders are listed ahead while this folder's files are added.
    std::vector<std::string> subPaths;
    // This filter must match the test in the loop below exactly: tickets are used in order through
    // sub++, so a folder skipped in one loop but not the other would get another folder's listing.
    // The open set is the same in both loops because each insert below is undone before the next
    // entry.
    for (const HostEntry &e : listing.entries)
        if (S_ISDIR(e.info.st_mode) && !open.count(idOf(e.info)))
            subPaths.push_back(host + "/" + e.name);
    const std::vector<FolderLister::Ticket> subs = lister.ask(std::move(subPaths));
    std::size_t sub = 0;
    std::string path;
    for (const HostEntry &e : listing.entries) {
        const struct stat &st = e.info;
        path.assign(host).append("/").append(e.name);
        if (S_ISDIR(st.st_mode)) {
            const auto id = idOf(st);
            if (open.count(id))
                continue;
            auto made = tree.createDir(e.name, folder);
            if (!made)
                return made.error();
            (*made)->times = hostTimes(st);
            // Inserted only for the descent and erased after it, so the set stays the chain of
            // folders from the top down to this one.
            open.insert(id);
            auto result = addInto(tree, lister, path, subs[sub++], **made, open);
            open.erase(id);
            if (!result)
                return result;
        } else if (S_ISREG(st.st_mode)) {
            FileSource src;
            // The size is taken at listing time, and the file is later read as exactly that many
            // bytes.
            src.size = static_cast<std::uint64_t>(st.st_size);
            src.sourcePath = path; // read as a FileContentStream of the size above
            src.times = hostTimes(st);
            auto added = tree.addFile(folder, e.name, std::move(src));
            if (!added)
                return added.error();
        }
    }
    return {};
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
    FolderIds open{idOf(st)};
    FolderLister lister;
    // The top folder is seeded into the open set so that a link back to it is skipped, and its
    // single ticket starts the walk.
    return addInto(tree, lister, hostFolder, lister.ask({hostFolder}).front(), *dest, open);
}

} // namespace corvanth::engine
