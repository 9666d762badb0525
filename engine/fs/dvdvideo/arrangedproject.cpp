/*
 * Copies a project tree into a new one in the order and under the names a disc format chooses, and
 * builds data orders from ranks. copyChildren walks folders depth first, asking childOrder for
 * each folder's order and nameOf for each name; rankedOrder turns a rank into a comparison.
 */
#include "engine/fs/dvdvideo/arrangedproject.h"

#include <algorithm>

namespace corvanth::engine::media {

namespace {

Result<void> copyChildren(const ProjectNode &from, ProjectTree &dest, ProjectNode &to, const ChildOrder &childOrder,
                          const NameOf &nameOf)
{
    for (const ProjectNode *c : childOrder(from)) {
        const std::string name = nameOf(*c);
        // A format's own spelling (upper case in VIDEO_TS) can give two
        // entries one name; the copy would keep only the last of them.
        if (to.exactChild(name))
            return makeError(errc::NameConflict, "two entries would both be named " + to.path()
                                                     + (to.parent() ? "\\" : "") + name);
        ProjectNode *made = nullptr;
        if (c->isDir()) {
            auto d = dest.createDir(name, to);
            if (!d)
                return d.error();
            made = *d;
        } else {
            // A file takes its size, source path, content and imported extents into the copy;
            // times are set again below for files and folders alike.
            FileSource s;
            s.size = c->size;
            s.sourcePath = c->sourcePath();
            s.content = c->content();
            s.imported = c->imported();
            s.times = c->times;
            auto f = dest.addFile(to, name, std::move(s));
            if (!f)
                return f.error();
            made = *f;
        }
        made->times = c->times;
        made->hidden = c->hidden;
        made->userParam = c->userParam;
        // A folder's children are copied right after it, so a conflict or failure anywhere below
        // stops the whole copy and copyProject drops the partial tree.
        if (c->isDir())
            if (auto r = copyChildren(*c, dest, *made, childOrder, nameOf); !r)
                return r;
    }
    return {};
}

} // namespace

Result<std::unique_ptr<ProjectTree>> copyProject(const ProjectNode &sourceRoot, const ChildOrder &childOrder,
                                                 const NameOf &nameOf)
{
    auto tree = std::make_unique<ProjectTree>();
    tree->root().times = sourceRoot.times;
    if (auto r = copyChildren(sourceRoot, *tree, tree->root(), childOrder, nameOf); !r)
        return r.error();
    return tree;
}

std::vector<const ProjectNode *> childrenFirst(const ProjectNode &folder, const std::vector<std::string> &firstNames)
{
    std::vector<const ProjectNode *> out;
    // Names not found in folder are skipped; the second loop then adds each remaining child once,
    // in the folder's own order.
    for (const std::string &name : firstNames)
        if (const ProjectNode *c = folder.child(name))
            out.push_back(c);
    for (const auto &c : folder.children())
        if (std::find(out.begin(), out.end(), c.get()) == out.end())
            out.push_back(c.get());
    return out;
}

ArrangementOrder rankedOrder(std::function<int(const ProjectNode &)> rank, ArrangementOrder then)
{
    return [rank = std::move(rank), then = std::move(then)](const ProjectNode &a, const ProjectNode &b) {
        const int ra = rank(a);
        const int rb = rank(b);
        // Lower rank first; equal ranks go to then, or to the higher userParam. rank is called
        // twice for every comparison.
        if (ra != rb)
            return ra < rb;
        if (then)
            return then(a, b);
        return a.userParam > b.userParam;
    };
}

} // namespace corvanth::engine::media
