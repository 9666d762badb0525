/*
 * Opens one reader per file system (ISO 9660, Joliet, UDF) the first time it is needed and caches
 * it, so detection, labels, trees and the volume end share a single open of each kind. detect runs
 * detectNow only once and keeps the bit set. Calls that reach into a reader go through guarded,
 * which turns any std::exception into a fixed fallback value. File bytes are read back through an
 * ExtentContentStream over the shared source and the node's extents.
 */
#include "engine/reader/sessionreader.h"

#include "engine/fs/common/isovolumereader.h"
#include "engine/fs/iso9660/iso9660reader.h"
#include "engine/fs/joliet/jolietreader.h"
#include "engine/stream/extentcontentstream.h"
#include "engine/fs/udf/udfreader.h"

namespace corvanth::engine {

namespace {

// A reader that runs out of memory or meets a length it cannot represent on
// a crafted medium fails like any unreadable medium; nothing it throws may
// reach a caller, which may be a window's event handler.
template <class Fn>
auto guarded(Fn fn, decltype(fn()) onFailure) noexcept -> decltype(fn())
{
    // Only std::exception and its subclasses are caught. onFailure is a by-value argument, so it
    // is computed before fn runs.
    try {
        return fn();
    } catch (const std::exception &) {
        return onFailure;
    }
}

EngineError unreadable() { return makeError(errc::ReadFailed, "the medium's file system cannot be read"); }

} // namespace

SessionReader::SessionReader(std::shared_ptr<BlockSource> source, std::uint64_t sessionStart)
    : m_source(std::move(source)), m_start(sessionStart)
{
}

SessionReader::~SessionReader() = default;

unsigned SessionReader::detect()
{
    if (m_detected)
        return m_found;
    m_detected = true;
    // m_detected is set first so a scan that throws is not run again. The fallback is m_found as
    // it stood before the scan, which is 0 on this first run.
    return guarded([this] { return detectNow(); }, m_found);
}

unsigned SessionReader::detectNow()
{
    // The Rock Ridge bit needs the ISO reader to open. If that open fails, only FsIso9660 is set.
    const auto scan = iso::scanDescriptors(*m_source, m_start);
    if (scan.primary) {
        m_found |= FsIso9660;
        auto &iso = readerFor(FsIso9660);
        if (iso && static_cast<Iso9660Reader &>(*iso).rockRidge())
            m_found |= FsRockRidge;
    }
    if (scan.joliet)
        m_found |= FsJoliet;
    if (scan.bootRecord)
        m_found |= FsElTorito;
    // UDF counts as found only when its reader opens; the descriptor scan is not consulted for it.
    if (readerFor(FsUdf))
        m_found |= FsUdf;
    return m_found;
}

// Returns a reference to the cache slot. A failed open leaves the slot null, so the next call
// tries again. FsRockRidge shares the ISO slot. m_none is reset on every call, so any other flag
// always yields null.
std::unique_ptr<FileSystemReader> &SessionReader::readerFor(FileSystemFlag fs)
{
    switch (fs) {
    case FsIso9660:
    case FsRockRidge:
        if (!m_iso)
            m_iso = Iso9660Reader::open(m_source, m_start);
        return m_iso;
    case FsJoliet:
        if (!m_joliet)
            m_joliet = JolietReader::open(m_source, m_start);
        return m_joliet;
    case FsUdf:
        if (!m_udf)
            m_udf = udf::openUdfReader(m_source, m_start);
        return m_udf;
    default:
        m_none.reset();
        return m_none;
    }
}

std::string SessionReader::volumeLabel(FileSystemFlag fs)
{
    return guarded(
        [&] {
            auto &r = readerFor(fs);
            return r ? r->volumeLabel() : std::string();
        },
        std::string());
}

Result<FsNode> SessionReader::readTree(FileSystemFlag fs)
{
    return guarded(
        [&]() -> Result<FsNode> {
            auto &r = readerFor(fs);
            if (!r)
                return makeError(errc::UnsupportedFormat, "the session holds no file system of that kind");
            // A throw here becomes ReadFailed, which is kept apart from UnsupportedFormat for an
            // absent file system.
            return r->readTree();
        },
        unreadable());
}

FileSystemFlag SessionReader::preferred()
{
    const unsigned found = detect();
    if (found & FsUdf)
        return FsUdf;
    if (found & FsJoliet)
        return FsJoliet;
    return FsIso9660;
}

Result<FsNode> SessionReader::readPreferredTree()
{
    const FileSystemFlag fs = preferred();
    // Only UDF falls back to another tree. A Joliet or ISO 9660 failure is returned as it is.
    if (fs == FsUdf) {
        auto tree = readTree(FsUdf);
        if (tree)
            return tree;
        // A UDF structure we cannot read still leaves the ISO side usable.
        return readTree((detect() & FsJoliet) ? FsJoliet : FsIso9660);
    }
    return readTree(fs);
}

std::unique_ptr<ContentStream> SessionReader::openFile(const FsNode &file) const
{
    if (file.isDir)
        return nullptr;
    // Directories get no stream. The stream holds the source shared, so it outlives this reader.
    return std::make_unique<ExtentContentStream>(m_source, file.extents);
}

std::uint64_t SessionReader::isoVolumeEnd()
{
    return guarded(
        [this]() -> std::uint64_t {
            auto &r = readerFor(FsIso9660);
            // 0 both when no ISO reader opens and when opening it throws.
            return r ? static_cast<Iso9660Reader &>(*r).volumeBlocks() : 0;
        },
        0);
}

} // namespace corvanth::engine
