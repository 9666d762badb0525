/*
 * Resolves a relative path against the current folder with cleanPath, then restores the trailing
 * slashes that cleanPath strips.
 */
#include "common/mainwindow/commandlinepath.h"

#include <QDir>

QString CommandLinePath(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    qsizetype trailing = 0;
    while (trailing < path.size() && path.at(path.size() - 1 - trailing) == QLatin1Char('/'))
        ++trailing;
    QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // "photos//" counts 2 trailing slashes, so "/a/photos" becomes "/a/photos//".
    if (trailing > 0 && !absolute.endsWith(QLatin1Char('/')))
        absolute += QString(trailing, QLatin1Char('/'));
    return absolute;
}
