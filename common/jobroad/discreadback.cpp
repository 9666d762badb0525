/*
 * Reads a written disc back through one of three sources, chosen once in the constructor. A drive
 * letter that the system has mounted is mapped onto its mount point. An unmounted letter goes
 * through the engine's TReadBackView. Any other path goes to the host file system through POSIX
 * calls. entries() and open() both first rewrite the path with local(); then onView() routes it to
 * the view. A drive path the view does not serve yields nothing, and everything else goes to
 * ListHostFolder or LocalFile.
 */
#include "common/jobroad/discreadback.h"

#include <QFile>

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/drives/drivevolumes.h"
#include "engine/component/treadbackview.h"

namespace {

// Owns the descriptor and closes it on destruction. The size comes from fstat at open and is not
// read again.
class LocalFile : public DiscReadBack::File
{
public:
    LocalFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    ~LocalFile() override { ::close(m_fd); }
    qint64 size() const override { return m_size; }
    // Retries only after EINTR. Any other error gives -1, and end of file gives 0.
    qint64 read(char *buffer, qint64 length) override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, std::size_t(length));
            if (got >= 0 || errno != EINTR)
                return got < 0 ? -1 : qint64(got);
        }
    }

    // Opens a regular file without following a link and without waiting
    // on a pipe; null for anything else.
    static std::unique_ptr<LocalFile> open(const QString &path)
    {
        // O_NOFOLLOW fails on a link as the last component. O_NONBLOCK keeps a FIFO from blocking
        // the open while it waits for a writer.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            return nullptr;
        struct stat info {};
        // fstat is called on the descriptor rather than the path, so the object checked is the one
        // opened.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<LocalFile>(fd, qint64(info.st_size));
    }

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

// A drive letter alone or with a path below it: "E:", "E:\Docs".
bool IsDrivePath(const QString &path)
{
    // "e:/x" and "E:" pass. "E:x" fails because its third character is not a separator.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && (path.size() == 2 || path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'));
}

DiscReadBack::Entry::Kind KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return DiscReadBack::Entry::Folder;
    return S_ISREG(mode) ? DiscReadBack::Entry::File : DiscReadBack::Entry::Other;
}

// The entries of a host folder as the system lists them; false when it
// cannot be listed to its end.
bool ListHostFolder(const QString &path, QList<DiscReadBack::Entry> &result)
{
    // On success fdopendir takes over fd, so closedir releases it. Only a failed fdopendir needs
    // the close by hand.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool complete = true;
    for (;;) {
        // readdir returns null both at the end and on an error; only a cleared errno tells the two
        // apart.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        const char *name = entry->d_name;
        // Skips "." and "..".
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        DiscReadBack::Entry e;
        e.name = QFile::decodeName(name);
        switch (entry->d_type) {
        case DT_DIR:
            e.kind = DiscReadBack::Entry::Folder;
            break;
        case DT_REG:
            e.kind = DiscReadBack::Entry::File;
            break;
        // Some file systems leave d_type unset. fstatat relative to the folder's fd does not
        // follow links, so KindOf turns a link into Other.
        case DT_UNKNOWN: {
            struct stat info {};
            // Not even its kind can be told: a file that cannot be read.
            e.kind = ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? KindOf(info.st_mode)
                                                                           : DiscReadBack::Entry::File;
            break;
        }
        default:
            e.kind = DiscReadBack::Entry::Other;
        }
        result.push_back(std::move(e));
    }
    ::closedir(dir);
    // On an incomplete listing, the entries read so far stay in result.
    return complete;
}

} // namespace

// A root that is not a drive path leaves both the view and the mount root empty, so every path
// goes to the host.
DiscReadBack::DiscReadBack(const QString &root)
{
    if (!IsDrivePath(root))
        return;
    // Upper-cased, so "e:\x" matches the letter from "E:".
    m_letter = root.left(1).toUpper();
    // A disc the system has mounted (a real drive whose unmount failed, or
    // was not asked for) is read where the system shows it.
    const DriveVolume volume = DriveVolumeOf(m_letter.at(0));
    m_mountRoot = volume.mountPoint;
    // Stays side-by-side only when the volume names no device.
    m_sideBySide = volume.device.isEmpty();
    if (!m_mountRoot.isEmpty())
        return;
    m_view = TReadBackView::Open(m_letter.at(0));
}

DiscReadBack::~DiscReadBack() = default;

// With mount root "/media/disc", "e:\Docs\a.txt" becomes "/media/disc/Docs/a.txt" and "E:" becomes
// "/media/disc".
QString DiscReadBack::local(const QString &path) const
{
    if (m_mountRoot.isEmpty() || !IsDrivePath(path) || path.left(1).toUpper() != m_letter)
        return path;
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return m_mountRoot + (rest.startsWith(QLatin1Char('/')) || rest.isEmpty() ? rest : QLatin1Char('/') + rest);
}

bool DiscReadBack::onView(const QString &path) const
{
    return m_view && IsDrivePath(path) && path.left(1).toUpper() == m_letter;
}

QList<DiscReadBack::Entry> DiscReadBack::entries(const QString &path, bool *listed) const
{
    const QString dirName = local(path);
    QList<Entry> result;
    if (listed)
        *listed = false;
    if (onView(dirName)) {
        // A null list means the view could not list the folder, so listed stays false.
        const auto list = m_view->List(dirName);
        if (!list)
            return result;
        result.reserve(list->size());
        for (const TReadBackView::Entry &e : *list)
            result.push_back({e.name, e.folder ? Entry::Folder : Entry::File, e.node});
        if (listed)
            *listed = true;
        return result;
    }
    // A drive path the view does not serve is never passed to the host file system.
    if (IsDrivePath(dirName))
        return result;
    if (!ListHostFolder(dirName, result)) {
        // Partial results are dropped, so callers see either a complete listing or none.
        result.clear();
        return result;
    }
    if (listed)
        *listed = true;
    return result;
}

std::unique_ptr<DiscReadBack::File> DiscReadBack::open(const QString &path) const
{
    // An empty Entry has a null node, so the view must search for the file.
    return open(path, Entry{});
}

std::unique_ptr<DiscReadBack::File> DiscReadBack::open(const QString &path, const Entry &entry) const
{
    const QString fileName = local(path);
    if (onView(fileName)) {
        // Rebuilds the view's entry; kinds File and Other both map to folder false.
        const TReadBackView::Entry seen{entry.name, entry.kind == Entry::Folder, entry.node};
        return m_view->OpenFile(fileName, &seen);
    }
    if (IsDrivePath(fileName))
        return nullptr;
    return LocalFile::open(fileName);
}
