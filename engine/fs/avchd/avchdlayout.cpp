/*
 * Orders an AVCHD / BDMV project for the disc. arrange copies the tree with BDMV and CERTIFICATE
 * first among the root's children, leaving every other folder's children in their own order. It
 * then ranks files with fileRank, so navigation data comes before the streams and BACKUP copies
 * come last. optionsFor forces UDF 2.50 and the avchd flag onto whatever options it is given.
 */
#include "engine/fs/avchd/avchdlayout.h"

#include <vector>

namespace corvanth::engine::avchd {

namespace {

// The first path segments below the root, outermost first.
std::vector<const ProjectNode *> chainOf(const ProjectNode &node)
{
    // Walks up to the root, which is left out, inserting each node at the front, so chain[0] is
    // the top-level folder and the last entry is the node itself.
    std::vector<const ProjectNode *> chain;
    for (const ProjectNode *n = &node; n->parent(); n = n->parent())
        chain.insert(chain.begin(), n);
    return chain;
}

bool startsWith(const std::string &s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

} // namespace

int fileRank(const ProjectNode &file)
{
    const auto chain = chainOf(file);
    if (chain.size() < 2)
        return 100; // files at the root
    const std::string top = foldName(chain[0]->name());
    if (top != "BDMV" && top != "CERTIFICATE")
        return 100;
    // A BACKUP folder at any depth under BDMV or CERTIFICATE outranks every other rule. The file's
    // own name is not checked against BACKUP.
    for (const ProjectNode *n : chain)
        if (n != &file && foldName(n->name()) == "BACKUP")
            return 90;
    if (top == "CERTIFICATE")
        return 50;
    const std::string second = foldName(chain[1]->name());
    // Files directly in BDMV are ranked by their folded name, e.g. INDEX.BDM gets 10 and
    // MOVIEOBJ.BDM gets 11.
    if (chain.size() == 2) {
        if (startsWith(second, "INDEX."))
            return 10;
        if (startsWith(second, "MOVIEOBJ"))
            return 11;
        return 40;
    }
    if (second == "PLAYLIST")
        return 20;
    if (second == "CLIPINF")
        return 30;
    if (second == "STREAM")
        return 60;
    return 40;
}

Result<media::ArrangedProject> arrange(const ProjectTree &project, ArrangementOrder callerOrder)
{
    const ProjectNode &root = project.root();
    auto childOrder = [&](const ProjectNode &folder) {
        if (&folder == &root)
            return media::childrenFirst(root, {"BDMV", "CERTIFICATE"});
        std::vector<const ProjectNode *> out;
        for (const auto &c : folder.children())
            out.push_back(c.get());
        return out;
    };
    auto tree = media::copyProject(root, childOrder, [](const ProjectNode &n) { return n.name(); });
    if (!tree)
        return tree.error();
    media::ArrangedProject out;
    out.tree = std::move(tree.value());
    out.order = media::rankedOrder([](const ProjectNode &n) { return fileRank(n); }, std::move(callerOrder));
    return out;
}

ImageOptions optionsFor(ImageOptions options)
{
    options.udfVersion = UdfVersion::V250;
    options.avchd = true;
    return options;
}

} // namespace corvanth::engine::avchd
