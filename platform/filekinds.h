#pragma once
// Icons and type names of files and folders from their names and their
// kinds (folder, regular file, pipe, device, socket) alone. A file is never
// opened to choose them: reading a pipe, or a file of /proc such as
// /proc/kmsg, waits until something is written to it, which may be never,
// and the window that asked would wait with it. Safe on any thread, as the
// file lists ask from their reader threads.
#include <QFileIconProvider>
#include <QIcon>
#include <QString>

class QFileInfo;

namespace FileKinds {

// The icon and type name of a regular file called `fileName`, from its
// name's pattern (extension, or a known name such as "Makefile").
QIcon iconForName(const QString &fileName);
QString typeForName(const QString &fileName);

// The provider the file lists and file dialogs use.
class NameIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QIcon kindIcon(const QString &mimeName, IconType fallback) const;
};

// One provider for the whole process, never freed: a list's reader thread
// may still ask it while the list is torn down.
NameIconProvider *sharedProvider();

} // namespace FileKinds
