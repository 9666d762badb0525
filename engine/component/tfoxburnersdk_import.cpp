// Continuing a disc: the session chosen with SessionToContinue is opened with
// the file system of the project type and its tree becomes the project.
#include "engine/component/tfoxburnersdk.h"

#include "engine/component/preparedjob.h"
#include "engine/devices/device.h"
#include "engine/devices/deviceerrors.h"
#include "engine/project/projecttree.h"
#include "engine/reader/sessionimport.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/extentcontentstream.h"
#include "engine/stream/fileblocksource.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

using namespace corvanth::engine;

namespace {

void collectAtRisk(ProjectNode &folder, int64_t startLba, std::vector<ProjectNode *> &out)
{
    for (const auto &c : folder.children()) {
        if (c->isDir()) {
            collectAtRisk(*c, startLba, out);
            continue;
        }
        if (!c->isImported())
            continue;
        for (const Extent &e : c->imported().extents)
            if (int64_t(e.lba + (e.bytes + kBlockSize - 1) / kBlockSize) > startLba) {
                out.push_back(c.get());
                break;
            }
    }
}

} // namespace

Result<void> TFoxBurnerSDK::keepImportedDataFrom(int64_t startLba)
{
    std::vector<ProjectNode *> files;
    collectAtRisk(m_tree->root(), startLba, files);
    if (files.empty())
        return {};
    const QString folder = !m_tempPath.isEmpty() && QFileInfo(m_tempPath).isDir() ? m_tempPath : QDir::tempPath();
    std::string path = QDir(folder).filePath(QStringLiteral("corvanth-import-XXXXXX")).toStdString();
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return makeError(errc::WriteFailed, "Cannot create a temporary file in " + folder.toStdString());
    // Each file's bytes at a block boundary of the spool file.
    std::vector<Extent> placed;
    std::vector<std::uint8_t> buf(1 << 20);
    std::uint64_t block = 0;
    Result<void> result;
    for (ProjectNode *f : files) {
        ExtentContentStream in(f->imported().source, f->imported().extents);
        if (!(result = in.open()))
            break;
        std::uint64_t at = block * kBlockSize;
        for (;;) {
            auto n = in.read(buf.data(), buf.size());
            if (!n) {
                result = n.error();
                break;
            }
            if (*n == 0)
                break;
            if (::pwrite(fd, buf.data(), *n, off_t(at)) != ssize_t(*n)) {
                result = makeError(errc::WriteFailed, "Cannot write the temporary file " + path);
                break;
            }
            at += *n;
        }
        if (!result)
            break;
        placed.push_back(Extent {block, f->size});
        block += (f->size + kBlockSize - 1) / kBlockSize;
    }
    // Whole blocks, so that the last file's tail can be read as a block.
    if (result && ::ftruncate(fd, off_t(block * kBlockSize)) != 0)
        result = makeError(errc::WriteFailed, "Cannot write the temporary file " + path);
    ::close(fd);
    auto spool = result ? FileBlockSource::open(path) : Result<std::unique_ptr<FileBlockSource>>(result.error());
    // The open descriptor keeps the data for as long as a file refers to it.
    ::unlink(path.c_str());
    if (!spool)
        return spool.error();
    std::shared_ptr<BlockSource> source(std::move(spool.value()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        ProjectNode *f = files[i];
        std::vector<Extent> extents;
        if (f->size > 0)
            extents.push_back(placed[i]);
        f->setContent([source, extents]() -> std::unique_ptr<ContentStream> {
            return std::make_unique<ExtentContentStream>(source, extents);
        });
        f->setImported(ImportedData {});
    }
    return {};
}

void TFoxBurnerSDK::importSession()
{
    m_job.reset();
    // What the session must hold for the project type, and which tree to take.
    unsigned needed = 0;
    FileSystemFlag from = FsUdf;
    QString name;
    switch (m_projectType) {
    case ptUDFDVD:
        needed = FsUdf;
        name = QStringLiteral("UDF");
        break;
    case ptData:
        needed = FsIso9660;
        from = FsIso9660;
        name = QStringLiteral("ISO 9660");
        break;
    case ptISOUDF:
        needed = FsUdf | FsIso9660;
        name = QStringLiteral("ISO 9660 and UDF");
        break;
    default:
        return fail(derr::NotSupportedYet, QStringLiteral("Only data, UDF and ISO/UDF projects can continue a disc"));
    }

    MediumState medium;
    std::shared_ptr<Device> device;
    if (!mediumForIndex(0, &medium, &device))
        return;
    const int count = int(medium.sessions.size());
    // 0 is the only session of the disc (or the data of an overwritable one).
    const int session = m_sessionToContinue == 0 ? count : m_sessionToContinue;
    if (session < 1 || session > count)
        return fail(derr::InvalidArgument, QStringLiteral("The disc has no session %1").arg(session));
    if (medium.sessions[size_t(session - 1)].damaged)
        return fail(derr::NoFileSystem, QStringLiteral("Session %1 is damaged").arg(session));
    auto source = device->openMedium();
    if (!source)
        return fail(derr::ReadFailed, QStringLiteral("The disc cannot be read"));

    SessionReader reader(source, uint64_t(medium.sessions[size_t(session - 1)].startLba));
    const unsigned found = reader.detect();
    if ((found & needed) != needed)
        return fail(derr::NoFileSystem, QStringLiteral("Session %1 holds no %2 file system").arg(session).arg(name));
    // Joliet keeps the long names an ISO 9660 tree would have cut.
    if (from == FsIso9660 && (found & FsJoliet) && !(found & FsRockRidge))
        from = FsJoliet;
    auto tree = reader.readTree(from);
    if (!tree)
        return fail(derr::NoFileSystem, QStringLiteral("Session %1 cannot be read: ").arg(session)
                                            + QString::fromStdString(tree.error().text));

    m_tree->clear();
    m_directoryCount = 0;
    if (auto r = importSessionTree(*m_tree, *tree, source); !r) {
        m_tree->clear();
        return fail(r.error());
    }
    succeed();
}
