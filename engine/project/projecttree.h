#pragma once
// The project: a folder tree built by the component's calls, read by the
// layout engine. No I/O happens here (sizes and content factories come in
// with each file). Not thread-safe: one caller at a time, and no change while
// an image built from it is being written.
//
// Paths are "\"-separated from the root "\" ("\A\B"); a folder argument may
// end with "\". Names are exact: "a.mp3" and "A.MP3" are two entries of one
// folder. A path finds the entry of exactly its name, else one whose name
// differs only in ASCII case; adding, creating and renaming meet only an
// entry of exactly the same name.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/project/projectnode.h"
#include "engine/base/result.h"

namespace corvanth::engine {

// A file to add: its size and where its bytes come from.
struct FileSource {
    std::uint64_t size = 0;
    std::string sourcePath;       // host file read when no content factory is given
    ContentStreamFactory content; // optional: where the bytes come from instead
    ImportedData imported;        // set instead of content for imported files
    std::optional<FileTimes> times; // when absent: the time of adding
};

class ProjectTree {
public:
    ProjectTree();
    ~ProjectTree();

    ProjectNode &root() { return *m_root; }
    const ProjectNode &root() const { return *m_root; }
    // Removes everything below the root (root attributes are reset too).
    void clear();

    // Node at path, or null.
    ProjectNode *find(std::string_view path) const;

    // Creates folder name in destinationFolder; an existing folder of that name
    // is returned unchanged. errc::DestinationNotFound when the destination is
    // missing, errc::NameConflict when a file has the name.
    Result<ProjectNode *> createDir(std::string_view name, std::string_view destinationFolder);
    // Creates every missing folder of path (used by importers).
    Result<ProjectNode *> makePath(std::string_view folderPath);
    // Adds a file; an existing file of the same name is replaced (times, hidden
    // flag and priority start afresh). errc::DestinationNotFound,
    // errc::NameConflict (a folder has the name), errc::InvalidName.
    Result<ProjectNode *> addFile(std::string_view destinationFolder, std::string_view name, FileSource source);
    // The same into a folder node of this tree, for walks that add many
    // entries to one folder.
    Result<ProjectNode *> createDir(std::string_view name, ProjectNode &folder);
    Result<ProjectNode *> addFile(ProjectNode &folder, std::string_view name, FileSource source);

    // Removes file name from folder.
    Result<void> removeFile(std::string_view name, std::string_view folder);
    // Removes a folder with everything below it (not the root).
    Result<void> removeDir(std::string_view path);
    // Renames or moves a file (the new path's folder must exist); a file at the
    // new path is replaced, a folder there is a conflict.
    Result<void> renameFile(std::string_view oldPath, std::string_view newPath);
    // Renames or moves a folder; not into itself, not onto an existing name.
    Result<void> renameDir(std::string_view oldPath, std::string_view newPath);

    Result<void> setHidden(std::string_view path, bool hidden);
    Result<void> setUserParam(std::string_view path, int userParam);
    Result<void> setTimes(std::string_view path, const FileTimes &times);

    std::uint64_t fileCount() const;
    std::uint64_t folderCount() const; // without the root

    // Splits a path into its folder and last name ("\A\B" -> "\A", "B").
    static std::pair<std::string, std::string> splitPath(std::string_view path);
    static bool isLegalName(std::string_view name);

private:
    Result<ProjectNode *> folderAt(std::string_view path) const;
    Result<ProjectNode *> insertFile(ProjectNode &folder, std::string_view name, FileSource source);
    // Every removal goes through here, so the node added last is never one
    // that is gone.
    void dropChild(ProjectNode &folder, ProjectNode *child);
    // Drops the remembered folder; every change that removes or moves a
    // folder calls it.
    void forgetFolder();

    std::unique_ptr<ProjectNode> m_root;
    // The host folder of the file added last, shared by its siblings.
    std::shared_ptr<const std::string> m_lastSourceFolder;
    // The folder folderAt() found last, under the path it was asked by.
    mutable ProjectNode *m_lastFolder = nullptr;
    mutable std::string m_lastFolderPath;
    // The file added last: asked for by its full path right after.
    ProjectNode *m_lastAdded = nullptr;
};

} // namespace corvanth::engine
