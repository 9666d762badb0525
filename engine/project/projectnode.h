#pragma once
// One folder or file of the project tree: what the writers need to know about
// it, nothing about where it lands in an image. Nodes are owned by their
// parent (the root by the ProjectTree) and change only through ProjectTree,
// from one thread at a time; writers read them while an image is being built
// and the tree must not change meanwhile.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/project/civildatetime.h"
#include "engine/stream/blocksource.h"
#include "engine/stream/contentstream.h"

namespace corvanth::engine {

// Where the data of a file imported from an earlier session already lies.
struct ImportedData {
    std::shared_ptr<BlockSource> source;
    std::vector<Extent> extents; // absolute LBAs on the medium
};

class ProjectNode {
public:
    enum class Kind { Folder, File };

    ProjectNode(Kind kind, std::string name);
    ~ProjectNode();
    ProjectNode(const ProjectNode &) = delete;
    ProjectNode &operator=(const ProjectNode &) = delete;

    Kind kind() const { return m_folder ? Kind::Folder : Kind::File; }
    bool isDir() const { return m_folder != nullptr; }
    // The name as the caller gave it (UTF-8); file systems derive their own.
    const std::string &name() const { return m_name; }
    ProjectNode *parent() const { return m_parent; }
    // Children in insertion order (none for a file).
    const std::vector<std::unique_ptr<ProjectNode>> &children() const;
    // The child of exactly this name; when none has it, one whose name
    // differs from it only in ASCII case (the first added), for callers that
    // name a path in other capitals. Null when neither is there.
    ProjectNode *child(std::string_view name) const;
    // The child of exactly this name, byte for byte, or null: names that
    // differ only in case are different entries, as on the host.
    ProjectNode *exactChild(std::string_view name) const;
    // "\" for the root, "\A\B" below it.
    std::string path() const;
    // Folder levels below the root: root 0, its children 1.
    int depth() const;

    bool hidden = false;
    int userParam = 0; // arrangement priority, higher is written first
    FileTimes times;

    // Files only: size in bytes and where the bytes come from. A file is either
    // new (its content factory, or else the host file at sourcePath(), read as
    // a FileContentStream of the recorded size) or imported (imported.source set).
    std::uint64_t size = 0;
    // Both are rare, so a node without them carries neither.
    const ContentStreamFactory &content() const;
    const ImportedData &imported() const;
    void setContent(ContentStreamFactory content);
    void setImported(ImportedData imported);
    bool isImported() const { return m_origin && m_origin->imported.source != nullptr; }

    // The host file read for a new file without a content factory; empty when
    // there is none.
    std::string sourcePath() const;

    // Opens a stream over the file's bytes (new or imported); null for folders.
    std::unique_ptr<ContentStream> openContent() const;

private:
    friend class ProjectTree;

    // A folder's children and the index over their folded names.
    struct Folder;
    // The first child, in the order of adding, whose folded name is name's.
    ProjectNode *firstFolded(std::string_view name) const;
    // Hashes and compares names as folded, so the index needs no key copies.
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
        std::size_t operator()(const ProjectNode *n) const { return (*this)(std::string_view(n->m_name)); }
    };
    struct FoldedEqual {
        using is_transparent = void;
        static std::string_view nameOf(std::string_view s) { return s; }
        static std::string_view nameOf(const ProjectNode *n) { return n->m_name; }
        template <typename A, typename B>
        bool operator()(const A &a, const B &b) const { return foldedEqual(nameOf(a), nameOf(b)); }
    };
    static bool foldedEqual(std::string_view a, std::string_view b);

    ProjectNode *addChild(std::unique_ptr<ProjectNode> node);
    std::unique_ptr<ProjectNode> takeChild(ProjectNode *node);
    void rename(std::string name);
    // Host files of one folder share their folder's path; the last part is
    // kept only where it differs from the node's name.
    void setSourcePath(std::string path, std::shared_ptr<const std::string> &lastFolder);

    // What few nodes have. A tree holds one node per file, so the node keeps
    // to 120 bytes (one 128-byte heap block) and the rest lives here.
    struct Origin {
        ContentStreamFactory content;
        ImportedData imported;
        std::unique_ptr<std::string> sourceLeaf; // null: the node's name
    };
    Origin &origin();
    const std::string *sourceLeaf() const { return m_origin ? m_origin->sourceLeaf.get() : nullptr; }

    std::string m_name;
    ProjectNode *m_parent = nullptr;
    std::unique_ptr<Folder> m_folder; // folders, and only folders, have one
    std::shared_ptr<const std::string> m_sourceFolder;
    std::unique_ptr<Origin> m_origin; // null: none of its parts
};

struct ProjectNode::Folder {
    // A small folder is searched name by name, faster than a hash and with
    // no memory of its own; only larger ones keep an index. The index groups
    // names by their folded form, so that one probe finds the exact name
    // and its case variants alike.
    static constexpr std::size_t kIndexFrom = 32;
    std::vector<std::unique_ptr<ProjectNode>> children;
    std::unordered_multiset<ProjectNode *, FoldedHash, FoldedEqual> index; // empty: not kept
};

// ASCII-only case folding used for every project name comparison.
std::string foldName(std::string_view name);

// Calls visit(file) for every file below folder, in no set order, until a
// visit returns false. True when every file was visited.
template <typename Visit>
bool forEachFile(const ProjectNode &folder, Visit visit)
{
    std::vector<const ProjectNode *> pending{&folder};
    while (!pending.empty()) {
        const ProjectNode *n = pending.back();
        pending.pop_back();
        for (const auto &child : n->children()) {
            if (child->isDir())
                pending.push_back(child.get());
            else if (!visit(*child))
                return false;
        }
    }
    return true;
}

} // namespace corvanth::engine
