/*
 * Copies a tree read from an earlier session into a ProjectTree, depth first. importSessionTree
 * checks that the destination exists, then importInto creates a folder for each directory node and
 * recurses into it. Each file node is added as a FileSource whose imported part shares the
 * BlockSource and keeps the node's extents. The first failure from the tree stops the walk and is
 * returned; nodes added before it stay in the project.
 */
#include "engine/reader/sessionimport.h"

namespace corvanth::engine {

namespace {

Result<void> importInto(ProjectTree &tree, const FsNode &folder, const std::shared_ptr<BlockSource> &source,
                        const std::string &dest)
{
    for (const FsNode &c : folder.children) {
        // The node carries one recorded date, so it fills all three FileTimes values.
        const FileTimes times{c.recorded, c.recorded, c.recorded};
        if (c.isDir) {
            auto made = tree.createDir(c.name, dest);
            if (!made)
                return made.error();
            (*made)->hidden = c.hidden;
            (*made)->times = times;
            // Recursing with the path the tree reports for the new or kept folder puts the
            // children under the folder as the tree holds it.
            if (auto r = importInto(tree, c, source, (*made)->path()); !r)
                return r;
            // Without this continue, a folder node would also be added as a file.
            continue;
        }
        FileSource f;
        f.size = c.size;
        // No bytes are copied: the file is read later from source at c.extents.
        f.imported.source = source;
        f.imported.extents = c.extents;
        f.times = times;
        auto added = tree.addFile(dest, c.name, std::move(f));
        if (!added)
            return added.error();
        (*added)->hidden = c.hidden;
    }
    return {};
}

} // namespace

Result<void> importSessionTree(ProjectTree &tree, const FsNode &root, std::shared_ptr<BlockSource> source,
                               const std::string &destinationFolder)
{
    // Checked up front so a missing destination gives DestinationNotFound rather than whatever the
    // first createDir or addFile reports.
    if (!tree.find(destinationFolder))
        return makeError(errc::DestinationNotFound, "destination folder not found: " + destinationFolder);
    return importInto(tree, root, source, destinationFolder);
}

} // namespace corvanth::engine
