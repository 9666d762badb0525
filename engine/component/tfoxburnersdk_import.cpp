// Continuing a disc: the session chosen with SessionToContinue is opened with
// the file system of the project type and its tree becomes the project.
#include "engine/component/tfoxburnersdk.h"

#include "engine/component/preparedjob.h"
#include "engine/devices/device.h"
#include "engine/devices/deviceerrors.h"
#include "engine/project/projecttree.h"
#include "engine/reader/importspool.h"
#include "engine/reader/sessionimport.h"
#include "engine/reader/sessionreader.h"

#include <QDir>
#include <QFileInfo>

using namespace corvanth::engine;

Result<void> TFoxBurnerSDK::keepImportedDataFrom(int64_t startLba)
{
    const QString folder = !m_tempPath.isEmpty() && QFileInfo(m_tempPath).isDir() ? m_tempPath : QDir::tempPath();
    return spoolImportedDataFrom(*m_tree, startLba, folder.toStdString(), CancelToken(&m_abort));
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
