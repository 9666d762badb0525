/*
 * Implements ProjectTree, which owns the root and through which nodes are created, moved and
 * removed. Paths are backslash-separated and resolved one segment at a time with each folder's
 * child lookup, so other capitals can still reach a node. A small cache remembers the last folder
 * found by folderAt, with its path text, and the last file inserted, so adding many files to one
 * folder and then setting their dates skips the walk from the root. Removing or moving a folder
 * clears the whole cache, and dropping or moving a file clears the last-added pointer.
 */
#include "engine/project/projecttree.h"

#include <vector>

namespace corvanth::engine {

namespace {

// Empty segments are dropped, so "\\A\\\\B\\" gives A and B, and a path with no backslash is one
// segment.
std::vector<std::string_view> segments(std::string_view path)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('\\', i);
        if (j == std::string_view::npos)
            j = path.size();
        if (j > i)
            out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// With dirs true it counts folders, otherwise files; the node it starts from is never counted.
std::uint64_t countNodes(const ProjectNode &n, bool dirs)
{
    std::uint64_t c = 0;
    for (const auto &ch : n.children()) {
        if (ch->isDir() == dirs)
            ++c;
        if (ch->isDir())
            c += countNodes(*ch, dirs);
    }
    return c;
}

// Nodes nobody gives dates to carry the time they were added.
FileTimes nowTimes()
{
    const CivilDateTime now = CivilDateTime::nowUtc();
    return FileTimes{now, now, now};
}

// Applies `change` to the node a setter looked up, or tells it is missing.
template <typename Change>
Result<void> changeFound(ProjectNode *node, std::string_view path, Change change)
{
    if (!node)
        return makeError(errc::NotFound, "not found: " + std::string(path));
    change(*node);
    return {};
}

// Names are checked before destinations, so a bad name is reported as such
// wherever it was meant to go.
Result<void> checkNewFile(std::string_view name, const FileSource &source)
{
    if (!ProjectTree::isLegalName(name))
        return makeError(errc::InvalidName, "illegal file name: " + std::string(name));
    // A file needs at least one source of bytes; this is reported with the same code as a bad
    // name.
    if (!source.content && !source.imported.source && source.sourcePath.empty())
        return makeError(errc::InvalidName, "file without content: " + std::string(name));
    return {};
}

Result<void> checkNewFolder(std::string_view name)
{
    if (!ProjectTree::isLegalName(name))
        return makeError(errc::InvalidName, "illegal folder name: " + std::string(name));
    return {};
}

} // namespace

// The root is a folder with an empty name; path() shows it as "\".
ProjectTree::ProjectTree() : m_root(std::make_unique<ProjectNode>(ProjectNode::Kind::Folder, std::string())) {}

ProjectTree::~ProjectTree() = default;

void ProjectTree::clear()
{
    // The cache points into the old tree, so it is dropped before that tree is destroyed.
    forgetFolder();
    m_root = std::make_unique<ProjectNode>(ProjectNode::Kind::Folder, std::string());
}

bool ProjectTree::isLegalName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The view is built with length 3 so that it includes the NUL, which a plain literal would end
    // at.
    return name.find_first_of(std::string_view("\\/\0", 3)) == std::string_view::npos;
}

// Examples: "\A\B\c" gives ("\A\B", "c"), "c" gives ("\", "c"), and "" or "\" gives ("\", ""),
// whose empty name isLegalName rejects.
std::pair<std::string, std::string> ProjectTree::splitPath(std::string_view path)
{
    auto parts = segments(path);
    if (parts.empty())
        return {"\\", std::string()};
    std::string folder;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        folder += "\\" + std::string(parts[i]);
    if (folder.empty())
        folder = "\\";
    return {folder, std::string(parts.back())};
}

ProjectNode *ProjectTree::find(std::string_view path) const
{
    // A walk names one folder for each of its files, then each file by its
    // full path: the folder found last is asked first.
    const std::size_t cut = path.rfind('\\');
    // The folder part must match the cached path byte for byte; for "\f" the cut is 0 and the
    // folder part is "\". A path in other capitals misses here and takes the full walk, which
    // still folds case.
    if (m_lastFolder && cut != std::string_view::npos && cut + 1 < path.size()
        && path.substr(0, cut == 0 ? 1 : cut) == m_lastFolderPath) {
        // Names are unique in a folder, so the same bytes are the same file:
        // a walk sets the dates of each file right after adding it.
        const std::string_view leaf = path.substr(cut + 1);
        // The parent check keeps the shortcut to the file last added to this very folder.
        if (m_lastAdded && m_lastAdded->parent() == m_lastFolder && m_lastAdded->name() == leaf)
            return m_lastAdded;
        return m_lastFolder->child(leaf);
    }
    ProjectNode *node = m_root.get();
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('\\', i);
        if (j == std::string_view::npos)
            j = path.size();
        if (j > i) {
            // A file in the middle of a path, as in "\f.txt\x", ends the search.
            if (!node->isDir())
                return nullptr;
            node = node->child(path.substr(i, j - i));
            if (!node)
                return nullptr;
        }
        i = j + 1;
    }
    // A path with no segments, such as "" or "\", yields the root.
    return node;
}

Result<ProjectNode *> ProjectTree::folderAt(std::string_view path) const
{
    // The cache key is the path text, so "\a" and "\A" are cached separately even when they name
    // one folder.
    if (m_lastFolder && path == m_lastFolderPath)
        return m_lastFolder;
    ProjectNode *node = find(path);
    if (!node || !node->isDir())
        return makeError(errc::DestinationNotFound, "destination folder not found: " + std::string(path));
    // Only a folder that was found is cached; a failed lookup leaves the old entry.
    m_lastFolderPath = path;
    m_lastFolder = node;
    return node;
}

void ProjectTree::forgetFolder()
{
    m_lastAdded = nullptr;
    m_lastFolder = nullptr;
    m_lastFolderPath.clear();
}

void ProjectTree::dropChild(ProjectNode &folder, ProjectNode *child)
{
    // Every caller passes a file, so the cached folder stays valid and only the last-added pointer
    // can dangle.
    if (child == m_lastAdded)
        m_lastAdded = nullptr;
    folder.takeChild(child);
}

Result<ProjectNode *> ProjectTree::createDir(std::string_view name, std::string_view destinationFolder)
{
    // A name ending in "\" is a folder argument like any other.
    while (!name.empty() && name.back() == '\\')
        name.remove_suffix(1);
    if (auto r = checkNewFolder(name); !r)
        return r.error();
    auto parent = folderAt(destinationFolder);
    if (!parent)
        return parent.error();
    return createDir(name, **parent);
}

Result<ProjectNode *> ProjectTree::createDir(std::string_view name, ProjectNode &folder)
{
    if (auto r = checkNewFolder(name); !r)
        return r.error();
    // The same exact name returns the existing folder, so repeated calls are harmless; a name
    // differing only in case becomes a new sibling.
    if (ProjectNode *existing = folder.exactChild(name)) {
        if (existing->isDir())
            return existing;
        return makeError(errc::NameConflict, "a file of that name exists: " + std::string(name));
    }
    auto node = std::make_unique<ProjectNode>(ProjectNode::Kind::Folder, std::string(name));
    node->times = nowTimes();
    return folder.addChild(std::move(node));
}

Result<ProjectNode *> ProjectTree::makePath(std::string_view folderPath)
{
    ProjectNode *node = m_root.get();
    for (auto part : segments(folderPath)) {
        // Each level is looked up again through folderAt by the path of the folder made before it,
        // which also leaves that folder cached.
        auto made = createDir(part, node->path());
        if (!made)
            return made.error();
        node = *made;
    }
    return node;
}

Result<ProjectNode *> ProjectTree::addFile(std::string_view destinationFolder, std::string_view name, FileSource source)
{
    if (auto r = checkNewFile(name, source); !r)
        return r.error();
    auto parent = folderAt(destinationFolder);
    if (!parent)
        return parent.error();
    return insertFile(**parent, name, std::move(source));
}

Result<ProjectNode *> ProjectTree::addFile(ProjectNode &folder, std::string_view name, FileSource source)
{
    if (auto r = checkNewFile(name, source); !r)
        return r.error();
    return insertFile(folder, name, std::move(source));
}

Result<ProjectNode *> ProjectTree::insertFile(ProjectNode &folder, std::string_view name, FileSource source)
{
    // A file of the exact same name is replaced; a case variant stays beside the new file.
    if (ProjectNode *existing = folder.exactChild(name)) {
        if (existing->isDir())
            return makeError(errc::NameConflict, "a folder of that name exists: " + std::string(name));
        dropChild(folder, existing);
    }
    auto node = std::make_unique<ProjectNode>(ProjectNode::Kind::File, std::string(name));
    node->times = source.times ? *source.times : nowTimes();
    node->size = source.size;
    // The tree keeps the shared folder string between calls, so files added from one host folder
    // hold one copy of it.
    node->setSourcePath(std::move(source.sourcePath), m_lastSourceFolder);
    node->setContent(std::move(source.content));
    node->setImported(std::move(source.imported));
    // Remembered so that find answers the next lookup of this path, usually a date change, without
    // a search.
    m_lastAdded = folder.addChild(std::move(node));
    return m_lastAdded;
}

Result<void> ProjectTree::removeFile(std::string_view name, std::string_view folder)
{
    auto parent = folderAt(folder);
    if (!parent)
        return parent.error();
    // The lookup folds case, so "README" removes "readme" when no exact match exists.
    ProjectNode *node = (*parent)->child(name);
    if (!node || node->isDir())
        return makeError(errc::NotFound, "file not found: " + std::string(name));
    dropChild(**parent, node);
    return {};
}

Result<void> ProjectTree::removeDir(std::string_view path)
{
    ProjectNode *node = find(path);
    if (!node || !node->isDir())
        return makeError(errc::NotFound, "folder not found: " + std::string(path));
    if (!node->parent())
        return makeError(errc::InvalidName, "the root cannot be removed");
    // The cached folder may be the removed folder or lie below it; the subtree is destroyed when
    // takeChild's result is dropped at the end of the statement.
    forgetFolder();
    node->parent()->takeChild(node);
    return {};
}

Result<void> ProjectTree::renameFile(std::string_view oldPath, std::string_view newPath)
{
    ProjectNode *node = find(oldPath);
    if (!node || node->isDir())
        return makeError(errc::NotFound, "file not found: " + std::string(oldPath));
    auto [folder, name] = splitPath(newPath);
    if (!isLegalName(name))
        return makeError(errc::InvalidName, "illegal file name: " + name);
    auto target = folderAt(folder);
    if (!target)
        return target.error();
    ProjectNode *existing = (*target)->exactChild(name);
    // Renaming a file to its own path finds itself and drops nothing.
    if (existing && existing != node) {
        if (existing->isDir())
            return makeError(errc::NameConflict, "a folder of that name exists: " + name);
        dropChild(**target, existing);
    }
    // Cleared because the node moves, and its old folder and name would no longer match find's
    // shortcut.
    m_lastAdded = nullptr;
    std::unique_ptr<ProjectNode> owned = node->parent()->takeChild(node);
    owned->rename(name);
    (*target)->addChild(std::move(owned));
    return {};
}

Result<void> ProjectTree::renameDir(std::string_view oldPath, std::string_view newPath)
{
    ProjectNode *node = find(oldPath);
    if (!node || !node->isDir())
        return makeError(errc::NotFound, "folder not found: " + std::string(oldPath));
    if (!node->parent())
        return makeError(errc::InvalidName, "the root cannot be renamed");
    auto [folder, name] = splitPath(newPath);
    if (!isLegalName(name))
        return makeError(errc::InvalidName, "illegal folder name: " + name);
    auto target = folderAt(folder);
    if (!target)
        return target.error();
    // Walking up from the target stops a folder from moving into itself or one of its descendants,
    // which would cut it from the root in a loop.
    for (const ProjectNode *p = *target; p; p = p->parent())
        if (p == node)
            return makeError(errc::InvalidName, "a folder cannot move into itself");
    ProjectNode *existing = (*target)->exactChild(name);
    // Unlike files, an existing folder is never replaced; even one file of that name blocks the
    // move.
    if (existing && existing != node)
        return makeError(errc::NameConflict, "the name is in use: " + name);
    // A cached folder inside the moved one would keep a path text that no longer names it.
    forgetFolder();
    std::unique_ptr<ProjectNode> owned = node->parent()->takeChild(node);
    owned->rename(name);
    (*target)->addChild(std::move(owned));
    return {};
}

Result<void> ProjectTree::setHidden(std::string_view path, bool hidden)
{
    return changeFound(find(path), path, [&](ProjectNode &n) { n.hidden = hidden; });
}

Result<void> ProjectTree::setUserParam(std::string_view path, int userParam)
{
    return changeFound(find(path), path, [&](ProjectNode &n) { n.userParam = userParam; });
}

Result<void> ProjectTree::setTimes(std::string_view path, const FileTimes &times)
{
    return changeFound(find(path), path, [&](ProjectNode &n) { n.times = times; });
}

// Counts walk the whole tree on each call; nothing is cached.
std::uint64_t ProjectTree::fileCount() const { return countNodes(*m_root, false); }

std::uint64_t ProjectTree::folderCount() const { return countNodes(*m_root, true); }

} // namespace corvanth::engine
