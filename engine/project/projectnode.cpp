#include "engine/project/projectnode.h"

#include <algorithm>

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

ProjectNode::ProjectNode(Kind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}

ProjectNode::~ProjectNode() = default;

ProjectNode *ProjectNode::child(std::string_view name) const
{
    auto it = m_index.find(foldName(name));
    return it == m_index.end() ? nullptr : it->second;
}

std::string ProjectNode::path() const
{
    if (!m_parent)
        return "\\";
    std::vector<const ProjectNode *> chain;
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
    if (isImported())
        return std::make_unique<ExtentContentStream>(imported.source, imported.extents);
    if (content)
        return content();
    if (!sourcePath.empty())
        return std::make_unique<FileContentStream>(sourcePath, size);
    return nullptr;
}

ProjectNode *ProjectNode::addChild(std::unique_ptr<ProjectNode> node)
{
    node->m_parent = this;
    ProjectNode *raw = node.get();
    m_index[foldName(raw->m_name)] = raw;
    m_children.push_back(std::move(node));
    return raw;
}

std::unique_ptr<ProjectNode> ProjectNode::takeChild(ProjectNode *node)
{
    auto it = std::find_if(m_children.begin(), m_children.end(), [node](const auto &c) { return c.get() == node; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<ProjectNode> owned = std::move(*it);
    m_children.erase(it);
    m_index.erase(foldName(owned->m_name));
    owned->m_parent = nullptr;
    return owned;
}

} // namespace corvanth::engine
