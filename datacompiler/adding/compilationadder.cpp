/*
 * Walks paths on disk into the compilation document under one target element. addPaths hands each
 * path to addOne, which strips trailing slashes, settles a name clash through the question
 * callback, stats the path and appends a file or folder. Folders go through addFolder, which
 * recurses depth first with listings fetched ahead by a FolderLister. The totals are references
 * into the caller's counters and change with every append or replacement. m_openFolders holds each
 * folder on the current recursion path, so links back into it are skipped.
 */
#include "datacompiler/adding/compilationadder.h"

#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PumpIntervalMs = 100;

// stat follows symbolic links, so a link to a folder is added as a folder with its target's
// contents and identity.
bool statFollow(const QByteArray &path, struct stat *st)
{
    return ::stat(path.constData(), st) == 0;
}

// Device and inode identify a folder whatever path or link reaches it.
std::pair<std::uint64_t, std::uint64_t> idOf(const struct stat &st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

bool isHiddenName(const QString &name)
{
    return name.startsWith(QLatin1Char('.'));
}

} // namespace

CompilationAdder::CompilationAdder(CompilationDocument &document, ItemNode target,
                                   CompilationTotalsRef totals, Options options)
    : m_document(document), m_target(target), m_totals(totals), m_options(std::move(options))
{
    m_sincePump.start();
}

void CompilationAdder::addPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        pumpNow();
        if (m_cancelled)
            break;
        addOne(path);
    }
}

void CompilationAdder::addOne(const QString &givenPath)
{
    QString path = givenPath;
    // '/home/a//' becomes '/home/a'; a lone '/' is kept, and its empty file name then drops it.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return;
    if (name.contains(QLatin1Char('\\'))) {
        m_progress.refusedPaths.append(path);
        return;
    }

    const ItemNode existing = CompilationDocument::getNode(name, m_target);
    if (existing) {
        const bool emptyFolder = CompilationDocument::isFolder(existing) && !existing.first_child();
        if (m_options.replaceEmptyFolderSilently && emptyFolder) {
            replaceExisting(existing);
        } else {
            using namespace OverwriteAnswer;
            // None, Yes and No answer one clash only, so the question is asked again at the next
            // clash; Yes to All and No to All stick for the rest of the run. With no question set,
            // every clash counts as No to All.
            if (m_yesNo == None || m_yesNo == Yes || m_yesNo == No)
                m_yesNo = m_question ? m_question(name) : NoToAll;
            if (m_yesNo == Yes || m_yesNo == YesToAll)
                replaceExisting(existing);
            // Only Yes, Yes to All and None let the path be added; any other answer skips it.
            if (m_yesNo != None && m_yesNo != Yes && m_yesNo != YesToAll)
                return;
        }
    }

    const QByteArray local = QFile::encodeName(path);
    struct stat st;
    // A path that cannot be stat'ed, such as a broken link, is skipped without a record.
    if (!statFollow(local, &st))
        return;
    NewItem item;
    item.name = name;
    item.date = m_dates.fileTimeText(st.st_mtim.tv_sec);
    item.hidden = isHiddenName(name);
    m_progress.name = name;
    if (S_ISDIR(st.st_mode)) {
        m_totals.folders += 1;
        m_progress.path = path;
        const ItemNode element = m_document.appendFolder(m_target, item);
        const DirId id = idOf(st);
        // The id is held only while this folder is scanned, so a loop back into it is refused, but
        // a second link to it from elsewhere is still added.
        m_openFolders.insert(id);
        addFolder(local, element, nullptr);
        m_openFolders.erase(id);
        return;
    }
    // Devices, pipes and sockets are left out.
    if (!S_ISREG(st.st_mode))
        return;
    m_totals.files += 1;
    m_progress.addedFiles += 1;
    item.size = st.st_size;
    item.source = sourceFor(path, name);
    m_totals.size += item.size;
    m_document.appendFile(m_target, item);
}

bool CompilationAdder::replaceExisting(ItemNode existing)
{
    // The counts come from the element itself, not from the view's rows: an
    // item added earlier in this run has no row yet.
    const bool folder = CompilationDocument::isFolder(existing);
    const bool imported = CompilationDocument::isImported(existing);
    if (folder) {
        const SubtreeCounts counts = m_document.countSubtree(existing);
        m_totals.size -= counts.size;
        // The folder itself counts too: a folder holding 2 sub-folders and 5 files takes 3 off
        // folders and 5 off files.
        m_totals.folders -= counts.folders + 1;
        m_totals.files -= counts.files;
    } else {
        if (!imported || m_document.countImportedSize())
            m_totals.size -= CompilationDocument::sizeOf(existing);
        m_totals.files -= 1;
    }
    // Queued before the removal, since the path and the name are read from the element.
    if (imported && m_options.queueImported && m_queue) {
        m_queue(CompilationDocument::nodePath(existing), folder ? QStringLiteral("dd") : QStringLiteral("df"),
                CompilationDocument::attribute(existing, "name"));
    }
    m_document.remove(existing);
    return true;
}

void CompilationAdder::addFolder(const QByteArray &path, ItemNode element,
                                  const Sdk::FolderLister::Ticket &ticket)
{
    using Sdk::FolderLister;
    if (!m_lister)
        m_lister = std::make_unique<FolderLister>();
    const Sdk::HostListing listing =
        ticket ? m_lister->take(ticket) : FolderLister::list(path.toStdString());
    // A folder that cannot be listed keeps its element, left empty.
    if (!listing.listed)
        return;
    // Its sub-folders come next, depth first, and are listed ahead; a link
    // back to a folder being scanned is never entered, so it is not listed
    // either.
    std::vector<std::string> below;
    std::vector<std::size_t> belowAt;
    // Collects the sub-folders the loop below will enter and asks for their listings ahead.
    // belowAt keeps each one's entry index, so its ticket lands at the same index as its entry.
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const Sdk::HostEntry &entry = listing.entries[i];
        if (S_ISDIR(entry.info.st_mode) && !m_openFolders.count(idOf(entry.info))
            && !std::strchr(entry.name.c_str(), '\\')) {
            below.push_back(path.toStdString() + '/' + entry.name);
            belowAt.push_back(i);
        }
    }
    std::vector<FolderLister::Ticket> tickets(listing.entries.size());
    {
        std::vector<FolderLister::Ticket> asked = m_lister->ask(std::move(below));
        for (std::size_t k = 0; k < asked.size(); ++k)
            tickets[belowAt[k]] = std::move(asked[k]);
    }

    // Names stay bytes (Qt's file-name encoding is UTF-8 here, as the
    // document's) and become text only where the window shows them.
    QByteArray childPath;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        if (m_cancelled)
            break;
        const Sdk::HostEntry &entry = listing.entries[i];
        const struct stat &st = entry.info;
        const char *raw = entry.name.c_str();
        // The window gets a turn at most every 100 ms inside a long folder, showing the current
        // entry's name.
        if (m_sincePump.elapsed() >= PumpIntervalMs) {
            m_progress.name = QFile::decodeName(raw);
            pumpNow();
            if (m_cancelled)
                break;
        }
        childPath.clear();
        childPath.append(path).append('/').append(raw);
        if (std::strchr(raw, '\\')) {
            if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))
                m_progress.refusedPaths.append(QFile::decodeName(childPath));
            continue;
        }
        // Entries with the same modification second reuse the formatted date; the isEmpty test
        // covers a first entry whose time is 0, the starting value of m_lastDateSecs.
        if (m_lastDateSecs != st.st_mtim.tv_sec || m_lastDate.isEmpty()) {
            m_lastDateSecs = st.st_mtim.tv_sec;
            m_lastDate = m_dates.fileTimeText(st.st_mtim.tv_sec).toUtf8();
        }
        NewItemUtf8 item;
        item.name = raw;
        item.date = m_lastDate.constData();
        item.hidden = raw[0] == '.';
        if (S_ISDIR(st.st_mode)) {
            const DirId id = idOf(st);
            // A link back to a folder being scanned would never end.
            if (m_openFolders.count(id))
                continue;
            m_progress.name = QFile::decodeName(raw);
            m_progress.path = QFile::decodeName(childPath);
            pumpNow();
            if (m_cancelled)
                break;
            // The folder is counted and appended before its contents, so a cancel inside it leaves
            // it partly filled.
            m_totals.folders += 1;
            const ItemNode child = m_document.appendFolder(element, item);
            m_openFolders.insert(id);
            addFolder(QByteArray(childPath), child, tickets[i]);
            m_openFolders.erase(id);
        } else if (S_ISREG(st.st_mode)) {
            m_totals.files += 1;
            m_progress.addedFiles += 1;
            item.size = st.st_size;
            m_totals.size += item.size;
            QByteArray link;
            // Only a path of 260 bytes or more can have 260 characters.
            if (childPath.size() >= LongPathLength) {
                const QString longPath = QFile::decodeName(childPath);
                // UTF-8 names can have fewer characters than bytes: 300 bytes of two-byte
                // characters are 150 characters and need no link.
                if (longPath.size() >= LongPathLength)
                    link = QFile::encodeName(sourceFor(longPath, QFile::decodeName(raw)));
            }
            item.source = link.isEmpty() ? childPath.constData() : link.constData();
            m_document.appendFile(element, item);
        }
    }
}

QString CompilationAdder::sourceFor(const QString &path, const QString &fileName)
{
    if (path.size() < LongPathLength)
        return path;
    QString folder = m_options.tempFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    QString link = folder + fileName;
    struct stat st;
    // lstat also counts a dangling link as a taken name.
    if (::lstat(QFile::encodeName(link).constData(), &st) == 0)
        link = makeUniqueFileName(link);
    if (::symlink(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) == 0) {
        if (m_linkMade)
            m_linkMade(link, path);
        return link;
    }
    // When the link cannot be made, the long path is used as it is and a warning is counted.
    m_progress.linkWarnings += 1;
    return path;
}

QString CompilationAdder::makeUniqueFileName(const QString &fileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the character that follows the last slash. '/t/song.mp3' gives the
    // stem '/t/song' and then '/t/song-1.mp3', while '/t/.bashrc' has no extension and becomes
    // '/t/.bashrc-1'.
    const bool hasExtension = dot > slash + 1;
    const QString stem = hasExtension ? fileName.left(dot) : fileName;
    const QString extension = hasExtension ? fileName.mid(dot) : QString();
    QString candidate = fileName;
    struct stat st;
    for (int n = 1; ::lstat(QFile::encodeName(candidate).constData(), &st) == 0; ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + extension;
    return candidate;
}

void CompilationAdder::pumpNow()
{
    if (m_pump)
        m_pump();
    // The timer restarts even without a pump, so the 100 ms interval always counts from the last
    // call.
    m_sincePump.restart();
}

