#pragma once
// The read-back view of the disc in a drive, for the programs' verification:
// the file tree of its last session as a desktop would show it (UDF, else
// Joliet, else ISO 9660) and the bytes of its files. The drive stays taken
// (a real drive grabbed) for as long as the view lives.
//
// A view is a snapshot: after the disc changes (burn, erase, eject) open a
// new one. Made on any thread; list() and openFile() may then be called
// from several threads at once, each File from one thread at a time.
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace corvanth::engine {
class DiscView;
}

class TReadBackView
{
public:
    struct Entry
    {
        QString name;
        bool folder = false;
        // The view's record of the entry, which openFile() reads without a search.
        const void *node = nullptr;
    };

    // One file being read.
    class File
    {
    public:
        virtual ~File() = default;
        virtual qint64 size() const = 0;
        // Bytes read, 0 at the end, -1 on a read error.
        virtual qint64 read(char *buffer, qint64 length) = 0;
    };

    // The view of the disc in the drive with this letter; null when there
    // is no such drive, no disc or no file system on it (why in *error).
    static std::unique_ptr<TReadBackView> Open(QChar letter, QString *error = nullptr);
    // The system's device node of the drive with this letter ("/dev/sr0"),
    // where the system may mount its disc; empty for drives it does not know.
    static QString SystemDevice(QChar letter);
    // Where the system has mounted that device node, or empty.
    static QString MountPoint(const QString &systemDevice);

    ~TReadBackView();

    // The entries of a folder ("", "\", "E:\Docs", "/Docs") in recorded
    // order; nothing when it is not a folder of the disc.
    std::optional<QList<Entry>> List(const QString &path) const;
    // A file by its path, or by the entry List() gave for it; null when it
    // cannot be opened.
    std::unique_ptr<File> OpenFile(const QString &path, const Entry *entry = nullptr) const;

private:
    TReadBackView();

    std::unique_ptr<corvanth::engine::DiscView> m_view;
};
