#pragma once
// The files of a written disc as the verification reads them back: a drive
// letter ("E:") names the disc in that drive, read where the system has
// mounted it, else through the engine's view of its last session; any other
// path a mounted folder. Opened once per verification, after the
// volume was dismounted, because the view is a snapshot of the disc.
//
// Only folders and regular files are the disc's data: a symbolic link is
// never followed (it could lead off the disc, or round in a circle), and
// nothing else (a device node, a pipe) is opened.
//
// Made on any thread; then entries() and open() may be called from several
// threads at once, each File from one thread at a time.
#include <QList>
#include <QString>

#include <memory>

#include "engine/component/treadbackview.h"

class DiscReadBack
{
public:
    struct Entry
    {
        enum Kind { File, Folder, Other };
        QString name;
        Kind kind = Other;
        // The view's record of a file, which open() reads without a search.
        const void *node = nullptr;
    };

    // One file being read back: a file of the engine's view or of a mounted
    // folder, read alike.
    using File = TReadBackView::File;

    explicit DiscReadBack(const QString &root);
    ~DiscReadBack();

    // The entries of a folder below the root ("E:", "E:\Docs"); empty when
    // it cannot be listed, which `listed` (when given) tells apart from an
    // empty folder.
    QList<Entry> entries(const QString &dirName, bool *listed = nullptr) const;
    // Null when the file cannot be opened or is not a regular file.
    std::unique_ptr<File> open(const QString &fileName) const;
    // The same for an entry that entries() gave for this path.
    std::unique_ptr<File> open(const QString &fileName, const Entry &entry) const;

    // Whether files may be read side by side: a file system on a disk or an
    // image file answers several readers at once faster than one, a real
    // drive reads best in order.
    bool readsSideBySide() const { return m_sideBySide; }

private:
    bool onView(const QString &path) const;
    // A drive path below the mount point of a mounted disc; else unchanged.
    QString local(const QString &path) const;

    std::unique_ptr<TReadBackView> m_view;
    QString m_letter;
    QString m_mountRoot;
    bool m_sideBySide = true;
};
