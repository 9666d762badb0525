#include "engine/layout/filedatawriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/layout/filereadahead.h"
#include "engine/layout/halfreader.h"
#include "engine/layout/layoutcontext.h"
#include "engine/layout/sectorwriter.h"
#include "engine/project/projecttree.h"

namespace corvanth::engine {

namespace {

// a < b as foldName(a) < foldName(b), without making the folded copies;
// names that differ only in case go by their bytes, so that their order
// does not hang on the order they were added in.
bool foldedLess(std::string_view a, std::string_view b)
{
    const auto up = [](char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (up(a[i]) != up(b[i]))
            return up(a[i]) < up(b[i]);
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Depth first, siblings by folded name: the order the directory trees list
// them, so that a tree read front to back reads the data front to back.
void collect(const ProjectNode &folder, std::vector<const ProjectNode *> &files)
{
    std::vector<const ProjectNode *> kids;
    kids.reserve(folder.children().size());
    for (const auto &c : folder.children())
        kids.push_back(c.get());
    std::sort(kids.begin(), kids.end(),
              [](const ProjectNode *a, const ProjectNode *b) { return foldedLess(a->name(), b->name()); });
    for (const ProjectNode *k : kids) {
        if (k->isDir())
            collect(*k, files);
        else
            files.push_back(k);
    }
}

// Thrown out of the sort when the job is canceled: a sort cannot be left
// any other way, and the program's comparison can make it the longest step.
struct SortCanceled {};

// Sorts files by `before`, looking at the cancel token before every
// comparison (a relaxed load, nothing beside a comparison). False when
// canceled (the order is then unspecified).
template <typename Before>
bool sortFiles(std::vector<const ProjectNode *> &files, const LayoutContext &ctx, Before before)
{
    try {
        const auto comes = [&](const ProjectNode *a, const ProjectNode *b) {
            if (ctx.canceled())
                throw SortCanceled{};
            return before(*a, *b);
        };
        // Files that all share one priority are in order already; finding
        // that out takes one comparison a file instead of a full sort's
        // many, and a stable sort would not move any of them.
        if (!std::is_sorted(files.begin(), files.end(), comes))
            std::stable_sort(files.begin(), files.end(), comes);
    } catch (const SortCanceled &) {
        return false;
    }
    return !ctx.canceled();
}

// The bytes of a file read ahead, padded to whole blocks.
Result<void> writeBytes(SectorWriter &out, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    return out.writeStream(bytes.size(), [&](std::uint8_t *dst, std::size_t len) -> Result<void> {
        std::memcpy(dst, bytes.data() + done, len);
        done += len;
        return {};
    });
}

// Fills at least this long are read in two halves on two threads; shorter
// ones would spend on the hand-over what the second thread saves.
constexpr std::size_t kSplitFill = 256u << 10;

// A file the writer reads itself, through its content stream; `helper`
// reads half of every long fill where the stream can read at an offset.
Result<void> writeStream(const LayoutContext &ctx, SectorWriter &out, const ProjectNode &f,
                         std::optional<HalfReader> &helper)
{
    std::unique_ptr<ContentStream> stream = f.openContent();
    if (!stream)
        return makeError(errc::ReadFailed, "no content for " + f.path());
    if (auto r = stream->open(); !r)
        return r;
    const bool large = stream->readsAt() && f.size >= kSplitFill;
    if (large && !helper)
        helper.emplace();
    // Without a helper thread every fill is read here, whole.
    const bool split = large && helper->running();
    std::uint64_t offset = 0;
    auto fill = [&](std::uint8_t *dst, std::size_t len) -> Result<void> {
        if (ctx.canceled())
            return makeError(errc::Canceled, "canceled");
        if (split) {
            // Halves cut at a page, so each copy starts where the file's
            // pages do.
            const std::size_t half = len >= kSplitFill ? len / 2 / 4096 * 4096 : 0;
            if (half > 0)
                helper->post(*stream, dst + half, len - half, offset + half);
            Result<void> mine = HalfReader::readFully(*stream, dst, half > 0 ? half : len, offset);
            Result<void> theirs = half > 0 ? helper->wait() : Result<void>{};
            if (!mine)
                return mine;
            if (!theirs)
                return theirs;
            offset += len;
            return {};
        }
        std::size_t have = 0;
        while (have < len) {
            auto n = stream->read(dst + have, len - have);
            if (!n)
                return n.error();
            if (*n == 0)
                return makeError(errc::ReadFailed, "file became shorter while it was written: " + f.sourcePath());
            have += *n;
        }
        return {};
    };
    if (auto r = out.writeStream(f.size, fill); !r)
        return r;
    stream->close();
    return {};
}

} // namespace

Result<void> FileDataWriter::computeBlocks(LayoutContext &ctx)
{
    m_order.clear();
    // Both live through the write: exactly as large as needed.
    const std::uint64_t files = ctx.tree().fileCount();
    m_order.reserve(files);
    ctx.files().reserve(files);
    collect(ctx.tree().root(), m_order);

    const ArrangementOrder &order = ctx.arrangementOrder();
    const bool sorted = order ? sortFiles(m_order, ctx, order)
                              : sortFiles(m_order, ctx, [](const ProjectNode &a, const ProjectNode &b) {
                                    return a.userParam > b.userParam;
                                });
    if (!sorted)
        return makeError(errc::Canceled, "canceled");

    m_first = ctx.cursor().position();
    for (const ProjectNode *f : m_order) {
        if (f->isImported()) {
            ctx.files().set(f, f->imported().extents);
            continue;
        }
        if (f->size == 0) {
            ctx.files().set(f, {});
            continue;
        }
        if (const auto &place = ctx.options().placeFile) {
            const std::uint64_t free = ctx.cursor().position();
            if (auto r = ctx.cursor().advanceTo(std::max(free, place(*f, free))); !r)
                return r;
        }
        const std::uint64_t blocks = (f->size + kBlockSize - 1) / kBlockSize;
        ctx.files().set(f, {Extent{ctx.cursor().allocate(blocks), f->size}});
    }
    m_blocks = ctx.cursor().position() - m_first;
    return {};
}

Result<void> FileDataWriter::writeData(LayoutContext &ctx, SectorWriter &out)
{
    if (auto r = out.expectAt(m_first); !r)
        return r;
    FileReadAhead ahead(m_order, FileReadAhead::Limits{});
    std::optional<HalfReader> helper; // made for the first large file
    const bool placed = static_cast<bool>(ctx.options().placeFile);
    for (const ProjectNode *f : m_order) {
        if (f->isImported() || f->size == 0)
            continue;
        if (ctx.canceled())
            return makeError(errc::Canceled, "canceled");
        // Files follow each other unless the options placed them.
        if (placed)
            if (auto r = out.zeroTo(ctx.files().firstLba(f)); !r)
                return r;
        auto ready = ahead.take(*f);
        if (!ready)
            return ready.error();
        if (auto r = ready->empty() ? writeStream(ctx, out, *f, helper) : writeBytes(out, *ready); !r)
            return r;
    }
    return out.expectAt(m_first + m_blocks);
}

} // namespace corvanth::engine
