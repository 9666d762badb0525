/*
 * Implements the project node: children kept in adding order, names compared with ASCII-only case
 * folding, and the rare origin data allocated only when first needed. Small folders are searched
 * by scanning; past kIndexFrom children a hash multiset groups children by folded name, and
 * addChild and takeChild keep it in step with the child list. Lookups prefer an exact name and
 * fall back to the earliest-added case variant. A host path is stored as a folder string shared
 * between siblings plus a leaf kept only when it differs from the node's name, and openContent
 * chooses imported extents, then a content factory, then the host file.
 */
#include "engine/project/projectnode.h"

#include <algorithm>
#include <iterator>

#include "engine/stream/extentcontentstream.h"
#include "engine/stream/filecontentstream.h"

namespace corvanth::engine {

std::string foldName(std::string_view name)
{
    std::string out(name);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::size_t ProjectNode::FoldedHash::operator()(std::string_view name) const
{
    // Hashing the folded bytes makes "readme" and "README" hash alike, so case variants meet in
    // one group of the index.
    std::size_t h = 14695981039346656037ull; // FNV-1a over the folded bytes
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(folded(c))) * 1099511628211ull;
    return h;
}

// Folding maps each byte alone and only a to z, so bytes of multibyte UTF-8 characters must match
// exactly.
bool ProjectNode::foldedEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

ProjectNode::ProjectNode(Kind kind, std::string name) : m_name(std::move(name))
{
    static_assert(sizeof(ProjectNode) <= 120, "a node is kept to one 128-byte heap block");
    if (kind == Kind::Folder)
        m_folder = std::make_unique<Folder>();
}

ProjectNode::Origin &ProjectNode::origin()
{
    // Created on first write only; readers go through content(), imported() and sourceLeaf(),
    // which answer with defaults while it is null.
    if (!m_origin)
        m_origin = std::make_unique<Origin>();
    return *m_origin;
}

ProjectNode::~ProjectNode() = default;

const std::vector<std::unique_ptr<ProjectNode>> &ProjectNode::children() const
{
    // A file has no Folder, so it returns a reference to this shared empty list.
    static const std::vector<std::unique_ptr<ProjectNode>> none;
    return m_folder ? m_folder->children : none;
}

ProjectNode *ProjectNode::exactChild(std::string_view name) const
{
    if (!m_folder)
        return nullptr;
    if (m_folder->index.empty()) {
        for (const auto &c : m_folder->children)
            if (c->m_name == name)
                return c.get();
        return nullptr;
    }
    // The probe yields the exact name together with its case variants, so only a byte-equal name
    // is accepted here.
    const auto [first, last] = m_folder->index.equal_range(name);
    for (auto it = first; it != last; ++it)
        if ((*it)->m_name == name)
            return *it;
    return nullptr;
}

ProjectNode *ProjectNode::child(std::string_view name) const
{
    if (!m_folder)
        return nullptr;
    if (m_folder->index.empty()) {
        ProjectNode *folded = nullptr;
        for (const auto &c : m_folder->children) {
            // Folding never changes a name's length, so a name of another length can be neither
            // exact nor a case variant.
            if (c->m_name.size() != name.size())
                continue;
            if (c->m_name == name)
                return c.get();
            // An exact match later in the list still wins; only the first case variant in adding
            // order is remembered.
            if (!folded && foldedEqual(c->m_name, name))
                folded = c.get();
        }
        return folded;
    }
    const auto [first, last] = m_folder->index.equal_range(name);
    if (first == last)
        return nullptr;
    for (auto it = first; it != last; ++it)
        if ((*it)->m_name == name)
            return *it;
    // Case variants of one name are rare; which of them answers must not
    // depend on the index's inner order.
    return std::next(first) == last ? *first : firstFolded(name);
}

ProjectNode *ProjectNode::firstFolded(std::string_view name) const
{
    for (const auto &c : m_folder->children)
        if (foldedEqual(c->m_name, name))
            return c.get();
    return nullptr;
}

const ContentStreamFactory &ProjectNode::content() const
{
    static const ContentStreamFactory none;
    return m_origin ? m_origin->content : none;
}

const ImportedData &ProjectNode::imported() const
{
    static const ImportedData none;
    return m_origin ? m_origin->imported : none;
}

void ProjectNode::setContent(ContentStreamFactory content)
{
    // An empty factory is not worth allocating an Origin for, but one already there must be
    // cleared.
    if (!content && !m_origin)
        return;
    origin().content = std::move(content);
}

void ProjectNode::setImported(ImportedData imported)
{
    if (!imported.source && imported.extents.empty() && !m_origin)
        return;
    origin().imported = std::move(imported);
}

std::string ProjectNode::sourcePath() const
{
    const std::string *kept = sourceLeaf();
    const std::string &leaf = kept ? *kept : m_name;
    // Examples: no shared folder and a kept leaf "f.txt" give "f.txt"; folder "/src/" and name
    // "a.c" with no kept leaf give "/src/a.c"; neither gives an empty path.
    if (!m_sourceFolder)
        return kept ? leaf : std::string();
    return *m_sourceFolder + leaf;
}

void ProjectNode::setSourcePath(std::string path, std::shared_ptr<const std::string> &lastFolder)
{
    m_sourceFolder.reset();
    if (m_origin)
        m_origin->sourceLeaf.reset();
    if (path.empty())
        return;
    // For "/home/u/f.txt" the folder is "/home/u/" with its slash, and the leaf "f.txt" is kept
    // only when the node is named otherwise.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        origin().sourceLeaf = std::make_unique<std::string>(std::move(path));
        return;
    }
    const std::string_view folder(path.data(), slash + 1);
    // The caller passes the same holder for consecutive files, so siblings from one host folder
    // share one string.
    if (!lastFolder || *lastFolder != folder)
        lastFolder = std::make_shared<const std::string>(folder);
    m_sourceFolder = lastFolder;
    if (std::string_view(path).substr(slash + 1) != m_name)
        origin().sourceLeaf = std::make_unique<std::string>(path.substr(slash + 1));
}

void ProjectNode::rename(std::string name)
{
    // The host file keeps its own name.
    if (m_sourceFolder && !sourceLeaf())
        origin().sourceLeaf = std::make_unique<std::string>(m_name);
    m_name = std::move(name);
}

std::string ProjectNode::path() const
{
    if (!m_parent)
        return "\\";
    std::vector<const ProjectNode *> chain;
    // The root is left out of the chain, so a child of the root gives "\A", not "\\A".
    for (const ProjectNode *n = this; n->m_parent; n = n->m_parent)
        chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += "\\" + (*it)->m_name;
    return out;
}

int ProjectNode::depth() const
{
    int d = 0;
    for (const ProjectNode *n = this; n->m_parent; n = n->m_parent)
        ++d;
    return d;
}

std::unique_ptr<ContentStream> ProjectNode::openContent() const
{
    if (isDir())
        return nullptr;
    // Imported data is checked first, so a node with both an import and a factory reads the
    // imported extents.
    if (isImported())
        return std::make_unique<ExtentContentStream>(m_origin->imported.source, m_origin->imported.extents);
    if (m_origin && m_origin->content)
        return m_origin->content();
    if (m_sourceFolder || sourceLeaf())
        return std::make_unique<FileContentStream>(sourcePath(), size);
    return nullptr;
}

ProjectNode *ProjectNode::addChild(std::unique_ptr<ProjectNode> node)
{
    node->m_parent = this;
    ProjectNode *raw = node.get();
    // A node of the same name is replaced by the caller beforehand; one
    // that differs only in case stays beside it.
    m_folder->children.push_back(std::move(node));
    auto &index = m_folder->index;
    if (!index.empty()) {
        index.insert(raw);
    } else if (m_folder->children.size() > Folder::kIndexFrom) {
        index.reserve(m_folder->children.size());
        for (const auto &c : m_folder->children)
            index.insert(c.get());
    }
    return raw;
}

std::unique_ptr<ProjectNode> ProjectNode::takeChild(ProjectNode *node)
{
    // Only ever called on folders: m_folder is used without a check.
    auto &children = m_folder->children;
    auto it = std::find_if(children.begin(), children.end(), [node](const auto &c) { return c.get() == node; });
    if (it == children.end())
        return nullptr;
    std::unique_ptr<ProjectNode> owned = std::move(*it);
    children.erase(it);
    // Erasing by key would take the node's case variants out too.
    auto &index = m_folder->index;
    // The probe finds every case variant by folded name; only the entry holding this very pointer
    // is erased.
    const auto [first, last] = index.equal_range(owned.get());
    for (auto at = first; at != last; ++at) {
        if (*at == owned.get()) {
            index.erase(at);
            break;
        }
    }
    // A folder shrunk back below the index's size scans again, so that an
    // index is never stale.
    if (m_folder->children.size() <= Folder::kIndexFrom)
        m_folder->index = {};
    owned->m_parent = nullptr;
    return owned;
}

} // namespace corvanth::engine
