#pragma once
// The files of a written disc as the verification reads them back: a drive
// letter ("E:") names the disc in that drive, read where the system has
// mounted it, else through the engine's view of its last session; any other
// path a mounted folder. Opened once per verification, after the
// volume was dismounted, because the view is a snapshot of the disc.
// User-interface thread.
#include <QList>
#include <QString>

#include <memory>

namespace corvanth::engine {
class DiscView;
}

class DiscReadBack
{
public:
    struct Entry
    {
        QString name;
        bool isDir = false;
    };

    // One file being read back.
    class File
    {
    public:
        virtual ~File() = default;
        virtual qint64 size() const = 0;
        // Bytes read, 0 at the end, -1 on a read error.
        virtual qint64 read(char *buffer, qint64 length) = 0;
    };

    explicit DiscReadBack(const QString &root);
    ~DiscReadBack();

    // The entries of a folder below the root ("E:", "E:\Docs"); empty when
    // it cannot be listed, which `listed` (when given) tells apart from an
    // empty folder.
    QList<Entry> entries(const QString &dirName, bool *listed = nullptr) const;
    // Null when the file cannot be opened.
    std::unique_ptr<File> open(const QString &fileName) const;

private:
    bool onView(const QString &path) const;
    // A drive path below the mount point of a mounted disc; else unchanged.
    QString local(const QString &path) const;

    std::unique_ptr<corvanth::engine::DiscView> m_view;
    QString m_letter;
    QString m_mountRoot;
};
