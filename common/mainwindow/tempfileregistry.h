#pragma once
// The files one program created in the temporary folder that all programs of
// the suite share. At close a program deletes what it registered here and
// nothing else, so a job of another program running at the same time keeps
// its files.
#include <QString>
#include <QStringList>

class TTempFileRegistry
{
public:
    // Remembers an absolute path (a file or a symbolic link) this process made.
    void add(const QString &path);
    // Forgets a path that was deleted by other means.
    void remove(const QString &path);
    QStringList files() const { return m_files; }
    // Deletes every registered entry that still exists (links are removed,
    // never followed) and empties the registry. Returns the paths that could
    // not be deleted.
    QStringList deleteAll();

private:
    QStringList m_files;
};
