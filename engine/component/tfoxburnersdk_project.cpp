// Building the project tree: folders, files, their attributes and edits.
#include "engine/component/tfoxburnersdk.h"

#include "engine/cue/cuesheet.h"

#include <utility>
#include <vector>

#include "engine/component/preparedjob.h"
#include "engine/component/sourceprobes.h"
#include "engine/devices/device.h"
#include "engine/devices/deviceerrors.h"
#include "engine/project/projecttree.h"

using namespace corvanth::engine;

namespace {

std::string s(const QString &text)
{
    return text.toStdString();
}

CivilDateTime civilFields(const QDateTime &dt)
{
    // The fields as the caller gave them: the programs have already shifted
    // dates where a file system wants UTC.
    const QDate d = dt.date();
    if (!d.isValid())
        return CivilDateTime{};
    // One calendar conversion for the three fields: a walk takes apart a
    // date for every file.
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    const int ms = dt.time().msecsSinceStartOfDay();
    CivilDateTime c;
    c.year = std::int16_t(year);
    c.month = std::uint8_t(month);
    c.day = std::uint8_t(day);
    c.hour = std::uint8_t(ms / 3600000);
    c.minute = std::uint8_t(ms / 60000 % 60);
    c.second = std::uint8_t(ms / 1000 % 60);
    c.millisecond = std::uint16_t(ms % 1000);
    return c;
}

QDateTime qtOf(const CivilDateTime &c)
{
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second, c.millisecond), Qt::UTC);
}

// Only a project of plain host files is freed on the release thread: an
// imported file or a content of its own may hold the last reference to a
// reader of the drive or to a decoder, which must end on the thread that
// uses them.
bool onlyHostFiles(const ProjectNode &root)
{
    return forEachFile(root, [](const ProjectNode &file) { return !file.isImported() && !file.content(); });
}

bool isFileProject(TProjectType type)
{
    return type == ptNone || type == ptData || type == ptUDFDVD || type == ptISOUDF || type == ptVideoDVD;
}

} // namespace

TFileEntry TFoxBurnerSDK::entryOf(const ProjectNode &node) const
{
    TFileEntry e;
    e.FileName = QString::fromStdString(node.name());
    e.FileSize = node.isDir() ? 0 : qint64(node.size);
    e.DateTime = qtOf(node.times.modified);
    if (node.isDir())
        e.Attrib |= ftDirectory;
    if (node.hidden)
        e.Attrib |= ftHidden;
    e.UserParam = node.userParam;
    return e;
}

void TFoxBurnerSDK::SetProjectType(TProjectType value)
{
    m_projectType = value;
    m_cueSheet.reset();
    clearRawProject();
    if (m_sessionToContinue >= 0 && value != ptNone)
        return importSession();
    succeed();
}

void TFoxBurnerSDK::SetSessionToContinue(int Session)
{
    m_sessionToContinue = Session < 0 ? -1 : Session;
    succeed();
}

void TFoxBurnerSDK::SetDiskSession(int value)
{
    m_diskSession = value;
    succeed();
}

QVector<TFileEntry> TFoxBurnerSDK::LoadDirectory(const QString &Path)
{
    QVector<TFileEntry> out;
    const ProjectNode *folder = m_tree->find(s(Path));
    if (!folder || !folder->isDir()) {
        m_directoryCount = 0;
        fail(errc::NotFound, QStringLiteral("Folder not found: ") + Path);
        return out;
    }
    for (const auto &child : folder->children())
        out.push_back(entryOf(*child));
    m_directoryCount = int(out.size());
    succeed();
    return out;
}

void TFoxBurnerSDK::ClearAll()
{
    // The job refers to the project's nodes: it goes first, here.
    m_job.reset();
    if (m_tree->root().children().empty() || !onlyHostFiles(m_tree->root()))
        m_tree->clear();
    else
        m_release.hand(std::exchange(m_tree, std::make_unique<ProjectTree>()));
    m_probes.reset();
    m_audioProps.clear();
    m_audioRegions.clear();
    m_audioGaps.clear();
    m_cueSheet.reset();
    clearRawProject();
    m_directoryCount = 0;
    succeed();
}

void TFoxBurnerSDK::CreateDir(const QString &Dir, const QString &DestinationPath)
{
    CreateDirUtf8(s(Dir), s(DestinationPath));
}

void TFoxBurnerSDK::CreateDirUtf8(std::string_view Dir, std::string_view DestinationPath)
{
    // A prepared image refers to the nodes; any change makes it stale.
    m_job.reset();
    const ProjectNode *parent = m_tree->find(DestinationPath);
    const bool existed = parent && parent->exactChild(Dir) != nullptr;
    auto r = m_tree->createDir(Dir, DestinationPath);
    if (!r)
        return fail(r.error());
    if (!existed) {
        const CivilDateTime now = CivilDateTime::nowUtc();
        r.value()->times = FileTimes{now, now, now};
    }
    succeed();
}

bool TFoxBurnerSDK::AddFile(const QString &SourceFilePath, const QString &DestinationPath, const QString &FileName,
                            bool /*VideoFile*/, TSavePath /*SavePath*/)
{
    return AddFileUtf8(s(SourceFilePath), s(DestinationPath), s(FileName));
}

bool TFoxBurnerSDK::AddFileUtf8(std::string source, std::string_view DestinationPath, std::string_view FileName)
{
    m_job.reset();
    if (m_projectType == ptCue)
        return addCueSheet(QString::fromStdString(source));
    if (m_projectType == ptAudio)
        return addAudioTrack(QString::fromStdString(source));
    if (!isFileProject(m_projectType)) {
        fail(derr::NotSupportedYet, QStringLiteral("CUE and raw projects are not supported yet"));
        return false;
    }
    // Taken before any refusal, so that the expected list stays in step.
    std::optional<SourceProbes::Facts> facts = m_probes ? m_probes->take(source) : std::nullopt;
    if (m_active && m_burnDevice >= 1 && m_burnDevice <= int(m_devices.size())) {
        if (auto r = m_devices[size_t(m_burnDevice - 1)]->acceptSource(source); !r) {
            fail(r.error());
            return false;
        }
    }
    if (!facts)
        facts = SourceProbes::probe(source);
    if (!facts->size) {
        fail(facts->size.error());
        return false;
    }
    // The node reads its bytes from the source path at the recorded size;
    // until SetFileTimes says otherwise, it carries its source's date.
    FileSource file;
    file.size = facts->size.value();
    file.sourcePath = std::move(source);
    const CivilDateTime modified = CivilDateTime::fromUnixUtc(facts->modified);
    file.times = FileTimes{modified, modified, CivilDateTime::fromUnixUtc(facts->accessed)};
    auto node = m_tree->addFile(DestinationPath, FileName, std::move(file));
    if (!node) {
        fail(node.error());
        return false;
    }
    succeed();
    return true;
}

void TFoxBurnerSDK::ExpectSources(std::function<bool(std::string &path)> Next)
{
    m_probes.reset();
    if (Next)
        m_probes = std::make_unique<SourceProbes>(std::move(Next));
}

void TFoxBurnerSDK::SetFileAttr(const QString &FilePath, TFileAttributes Attributes)
{
    m_job.reset();
    auto r = m_tree->setHidden(s(FilePath), Attributes.testFlag(ftHidden));
    if (!r)
        return fail(r.error());
    succeed();
}

void TFoxBurnerSDK::SetFileUserParam(const QString &FilePath, int UserParam)
{
    m_job.reset();
    auto r = m_tree->setUserParam(s(FilePath), UserParam);
    if (!r)
        return fail(r.error());
    succeed();
}

void TFoxBurnerSDK::SetFileTimes(const QString &FilePath, const QDateTime &CreationTime,
                                 const QDateTime &ModificationTime, const QDateTime &AccessTime)
{
    SetFileTimesUtf8(s(FilePath), TimesOf(CreationTime, ModificationTime, AccessTime));
}

void TFoxBurnerSDK::SetFileTimesUtf8(std::string_view FilePath, const FileTimes &Times)
{
    m_job.reset();
    auto r = m_tree->setTimes(FilePath, Times);
    if (!r)
        return fail(r.error());
    succeed();
}

FileTimes TFoxBurnerSDK::TimesOf(const QDateTime &CreationTime, const QDateTime &ModificationTime,
                                 const QDateTime &AccessTime)
{
    return FileTimes{civilFields(CreationTime), civilFields(ModificationTime), civilFields(AccessTime)};
}

void TFoxBurnerSDK::RemoveFile(const QString &FileName, const QString &Folder)
{
    m_job.reset();
    auto r = m_tree->removeFile(s(FileName), s(Folder));
    if (!r)
        return fail(r.error());
    succeed();
}

void TFoxBurnerSDK::RemoveDir(const QString &Path)
{
    m_job.reset();
    auto r = m_tree->removeDir(s(Path));
    if (!r)
        return fail(r.error());
    succeed();
}

void TFoxBurnerSDK::RenameFile(const QString &OldPath, const QString &NewPath)
{
    m_job.reset();
    auto r = m_tree->renameFile(s(OldPath), s(NewPath));
    if (!r)
        return fail(r.error());
    succeed();
}

void TFoxBurnerSDK::RenameDir(const QString &OldPath, const QString &NewPath)
{
    m_job.reset();
    auto r = m_tree->renameDir(s(OldPath), s(NewPath));
    if (!r)
        return fail(r.error());
    succeed();
}
