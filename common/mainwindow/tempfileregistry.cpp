#include "common/mainwindow/tempfileregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TTempFileRegistry::add(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!m_files.contains(clean))
        m_files.append(clean);
}

void TTempFileRegistry::remove(const QString &path)
{
    m_files.removeAll(QDir::cleanPath(path));
}

QStringList TTempFileRegistry::deleteAll()
{
    QStringList failed;
    for (const QString &path : std::as_const(m_files)) {
        const QFileInfo info(path);
        // exists() follows links; a dangling link of ours must still go.
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!QFile::remove(path))
            failed.append(path);
    }
    m_files.clear();
    return failed;
}
