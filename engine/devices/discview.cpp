/*
 * Opens a disc as a read-only file tree and resolves paths in it. open(letter) finds the drive and
 * begins a DriveUse so the drive stays open. open(device) then picks the newest undamaged session,
 * reads its preferred tree and keeps its SessionReader. find walks path components down from the
 * root. list and the path form of openFile build on find, and openFile hands the node to the kept
 * reader.
 */
#include "engine/devices/discview.h"

#include <cctype>

#include "engine/devices/devicefactory.h"
#include "engine/devices/deviceerrors.h"
#include "engine/reader/sessionreader.h"

namespace corvanth::engine {

namespace {

// Compares byte by byte after tolower, so only ASCII case is folded and different lengths never
// match: "Photos" matches "PHOTOS", "Fotos" does not.
bool sameFolded(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Drops a leading "X:" only when X is this view's letter in either case, and treats "\" and "/"
// alike. Empty pieces vanish, so "x:\Photos//a.jpg" gives {"Photos","a.jpg"}, and "" or "\" gives
// nothing, which find takes as the root. Another drive's prefix stays: "Y:\a" gives {"Y:","a"}.
std::vector<std::string> components(std::string path, char letter)
{
    if (path.size() >= 2 && path[1] == ':'
        && std::toupper(static_cast<unsigned char>(path[0])) == std::toupper(static_cast<unsigned char>(letter)))
        path = path.substr(2);
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

} // namespace

DiscView::~DiscView() = default;

Result<std::unique_ptr<DiscView>> DiscView::open(char letter)
{
    auto device = DeviceFactory::driveByLetter(letter);
    if (!device)
        return makeError(derr::InvalidDevice, std::string("There is no drive ") + letter + ":");
    auto use = DriveUse::begin(std::move(device));
    if (!use)
        return use.error();
    // The DriveUse is attached only when a view was made. On failure it is destroyed with the
    // Result here, ending the use and closing the drive if nothing else uses it.
    auto view = open(*use->device());
    if (view)
        view.value()->m_use = std::move(use.value());
    return view;
}

Result<std::unique_ptr<DiscView>> DiscView::open(const Device &device)
{
    auto medium = device.medium();
    if (!medium)
        return medium.error();
    auto source = device.openMedium();
    if (!source)
        return makeError(derr::ReadFailed, "The disc cannot be read");
    // The last session that was written completely; a damaged one is never shown.
    for (auto it = medium->sessions.rbegin(); it != medium->sessions.rend(); ++it) {
        // Sessions are walked newest first, skipping damaged ones.
        if (it->damaged)
            continue;
        auto reader = std::make_unique<SessionReader>(source, uint64_t(it->startLba));
        // No file system on the newest undamaged session stops the search, so older sessions are
        // not tried and the result is NoFileSystem.
        if (reader->detect() == 0)
            break;
        auto tree = reader->readPreferredTree();
        // A failure reading the tree is passed on with the reader's own code, not turned into
        // ReadFailed.
        if (!tree)
            return tree.error();
        std::unique_ptr<DiscView> view(new DiscView);
        view->m_letter = device.info().letter;
        view->m_label = reader->volumeLabel(reader->preferred());
        view->m_root = std::move(tree.value());
        view->m_reader = std::move(reader);
        return view;
    }
    return makeError(derr::NoFileSystem, "The disc holds no readable file system");
}

Result<const FsNode *> DiscView::find(const std::string &path) const
{
    const FsNode *node = &m_root;
    for (const std::string &part : components(path, m_letter)) {
        // A name left over under a file means the path runs through a file, reported as not found.
        if (!node->isDir)
            return makeError(errc::NotFound, "Not found: " + path);
        // The exact name wins; otherwise the first child in recorded order that matches when case
        // is ignored is taken.
        const FsNode *next = node->child(part);
        if (!next)
            for (const FsNode &c : node->children)
                if (sameFolded(c.name, part)) {
                    next = &c;
                    break;
                }
        if (!next)
            return makeError(errc::NotFound, "Not found: " + path);
        node = next;
    }
    return node;
}

Result<std::vector<const FsNode *>> DiscView::list(const std::string &path) const
{
    auto node = find(path);
    if (!node)
        return node.error();
    if (!node.value()->isDir)
        return makeError(errc::NotFound, "Not a folder: " + path);
    std::vector<const FsNode *> out;
    for (const FsNode &c : node.value()->children)
        out.push_back(&c);
    return out;
}

Result<std::unique_ptr<ContentStream>> DiscView::openFile(const std::string &path) const
{
    auto node = find(path);
    if (!node)
        return node.error();
    if (node.value()->isDir)
        return makeError(errc::NotFound, "Not a file: " + path);
    // A null stream from the reader becomes ReadFailed with this text; no lower reason reaches the
    // caller.
    auto stream = m_reader->openFile(*node.value());
    if (!stream)
        return makeError(derr::ReadFailed, "Unable to read file " + path);
    return stream;
}

Result<std::unique_ptr<ContentStream>> DiscView::openFile(const FsNode &file) const
{
    // Unlike the path form, this does not check isDir before asking the reader.
    auto stream = m_reader->openFile(file);
    if (!stream)
        return makeError(derr::ReadFailed, "Unable to read file " + file.name);
    return stream;
}

} // namespace corvanth::engine
