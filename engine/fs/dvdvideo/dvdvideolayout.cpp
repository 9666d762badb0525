/*
 * Turns a project into the DVD-Video layout. arrange finds the video folder, copies the tree with
 * VIDEO_TS and AUDIO_TS first and VIDEO_TS's files sorted by fileRank, gives the copy a data order
 * ranked the same way, and a placeFile that puts each file at the offset recordedOffsets reads
 * from the IFOs. optionsFor sets the file-system choices such a disc uses.
 */
#include "engine/fs/dvdvideo/dvdvideolayout.h"

#include <algorithm>

#include "engine/fs/dvdvideo/ifolayout.h"

namespace corvanth::engine::dvdvideo {

namespace {

constexpr std::string_view kVideoTs = "VIDEO_TS";
constexpr std::string_view kAudioTs = "AUDIO_TS";
// Everything that is not a DVD-Video file goes after them.
constexpr int kOtherRank = 1 << 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The root folder that holds the video: VIDEO_TS itself, else the only root
// folder with a VIDEO_TS.IFO in it.
const ProjectNode *videoFolderOf(const ProjectNode &root)
{
    // A VIDEO_TS folder without VIDEO_TS.IFO ends the search; only a VIDEO_TS that is not a folder
    // lets the other root folders be tried.
    if (const ProjectNode *v = root.child(kVideoTs); v && v->isDir())
        return v->child("VIDEO_TS.IFO") ? v : nullptr;
    const ProjectNode *found = nullptr;
    for (const auto &c : root.children()) {
        if (!c->isDir() || !c->child("VIDEO_TS.IFO"))
            continue;
        if (found)
            return nullptr; // two candidates: which one the user meant is not ours to guess
        found = c.get();
    }
    return found;
}

bool isUnder(const ProjectNode &node, const ProjectNode *folder)
{
    for (const ProjectNode *p = node.parent(); p; p = p->parent())
        if (p == folder)
            return true;
    return false;
}

} // namespace

int fileRank(std::string_view name)
{
    const std::string n = foldName(name);
    if (n == "VIDEO_TS.IFO")
        return 0;
    if (n == "VIDEO_TS.VOB")
        return 1;
    if (n == "VIDEO_TS.BUP")
        return 2;
    // VTS_nn_k.EXT
    if (n.size() != 12 || n.compare(0, 4, "VTS_") != 0 || !isDigit(n[4]) || !isDigit(n[5]) || n[6] != '_'
        || !isDigit(n[7]) || n[8] != '.')
        return -1;
    // Example: VTS_03_1.VOB is set 3, part 1, and a VOB gives within 2, so rank 50; each set spans
    // 16 ranks with within from 0 to 11, and sets start at 16, past VIDEO_TS's 0 to 2.
    const int set = (n[4] - '0') * 10 + (n[5] - '0');
    const int part = n[7] - '0';
    if (set < 1)
        return -1;
    const std::string ext = n.substr(9);
    int within = -1;
    if (ext == "IFO" && part == 0)
        within = 0;
    else if (ext == "VOB")
        within = 1 + part; // menu VOB (0), then the title VOBs 1..9
    else if (ext == "BUP" && part == 0)
        within = 11;
    if (within < 0)
        return -1;
    return 16 * set + within;
}

Result<media::ArrangedProject> arrange(const ProjectTree &project, ArrangementOrder callerOrder)
{
    const ProjectNode &root = project.root();
    const ProjectNode *video = videoFolderOf(root);
    if (!video)
        return makeError(errc::UnsupportedFormat,
                         "A video DVD needs one folder VIDEO_TS with the file VIDEO_TS.IFO in it");
    // Reached only when a root entry VIDEO_TS exists yet is not the video folder, which under
    // videoFolderOf's rules means it is a file.
    if (video != root.child(kVideoTs) && root.child(kVideoTs))
        return makeError(errc::NameConflict, "A file named VIDEO_TS is in the way of the VIDEO_TS folder");
    const ProjectNode *audio = root.child(kAudioTs);
    if (audio && !audio->isDir())
        audio = nullptr;

    auto childOrder = [&](const ProjectNode &folder) {
        if (&folder == &root) {
            std::vector<const ProjectNode *> out {video};
            if (audio)
                out.push_back(audio);
            for (const auto &c : root.children())
                if (c.get() != video && c.get() != audio)
                    out.push_back(c.get());
            return out;
        }
        std::vector<const ProjectNode *> out;
        for (const auto &c : folder.children())
            out.push_back(c.get());
        // Folders and unknown names share kOtherRank and so follow the player files, ordered among
        // themselves by folded name.
        if (&folder == video) {
            auto key = [](const ProjectNode *n) {
                const int r = n->isDir() ? -1 : fileRank(n->name());
                return r < 0 ? kOtherRank : r;
            };
            std::stable_sort(out.begin(), out.end(), [&](const ProjectNode *a, const ProjectNode *b) {
                const int ka = key(a), kb = key(b);
                return ka != kb ? ka < kb : foldName(a->name()) < foldName(b->name());
            });
        }
        return out;
    };
    auto nameOf = [&](const ProjectNode &n) {
        if (&n == video)
            return std::string(kVideoTs);
        // The video folder is recorded as VIDEO_TS whatever its name, and everything in it or in
        // AUDIO_TS gets its folded name; names that fold alike then fail in copyChildren with
        // NameConflict.
        if (&n == audio || isUnder(n, video) || isUnder(n, audio))
            return foldName(n.name());
        return n.name();
    };
    auto tree = media::copyProject(root, childOrder, nameOf);
    if (!tree)
        return tree.error();

    media::ArrangedProject out;
    out.tree = std::move(tree.value());
    // Looked up by its recorded name, since nameOf renamed the video folder.
    const ProjectNode *copiedVideo = out.tree->root().child(kVideoTs);
    out.order = media::rankedOrder(
        [copiedVideo](const ProjectNode &n) {
            // VIDEO_TS files with unknown names rank kOtherRank - 1: after the player files,
            // before the rest of the disc.
            if (n.parent() != copiedVideo)
                return kOtherRank;
            const int r = fileRank(n.name());
            return r < 0 ? kOtherRank - 1 : r;
        },
        std::move(callerOrder));

    // VIDEO_TS.IFO comes first in the data order; every other file the IFOs
    // place goes at its recorded distance from it.
    struct Placement {
        std::map<std::string, std::uint64_t> offsets;
        std::uint64_t base = 0;
    };
    // Shared so that every copy of placeFile sees one base, which is set when VIDEO_TS.IFO is
    // placed; rank 0 makes it the folder's first file.
    auto placement = std::make_shared<Placement>();
    placement->offsets = recordedOffsets(*copiedVideo);
    out.placeFile = [placement, copiedVideo](const ProjectNode &file, std::uint64_t firstFree) {
        if (file.parent() != copiedVideo)
            return firstFree;
        if (file.name() == "VIDEO_TS.IFO")
            placement->base = firstFree;
        auto it = placement->offsets.find(file.name());
        // Offsets count from VIDEO_TS.IFO, and max never moves a file back over data already
        // placed: an IFO at 300 and an offset of 50 give 350, unless firstFree is already past it.
        return it == placement->offsets.end() ? firstFree : std::max(firstFree, placement->base + it->second);
    };
    return out;
}

ImageOptions optionsFor(ImageOptions options)
{
    options.kind = ImageKind::VideoDvd;
    options.udfVersion = UdfVersion::V102;
    options.udfPartition = UdfPartition::Physical;
    options.avchd = false;
    options.joliet = false;
    options.rockRidge = false;
    options.boot.enabled = false;
    return options;
}

} // namespace corvanth::engine::dvdvideo
