#include "platform/appfolders.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString GetAppDataFolder()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = QDir::homePath() + QLatin1String("/.config");
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

namespace AppFolders {

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return withSlash(programFolderOverride());
    return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolderOverride(const QString &folder)
{
    programFolderOverride() = folder;
}

QString settingsFolder()
{
    return GetAppDataFolder() + QLatin1String("/Corvanth/Corvanth/");
}

QString settingsFilePath()
{
    return settingsFolder() + QLatin1String("corvanth.ini");
}

QString tempFolder()
{
    return GetAppDataFolder() + QLatin1String("/Corvanth/Temp/");
}

bool ensureFolder(const QString &folder)
{
    return QDir().mkpath(folder);
}

bool ensureSettingsFolder()
{
    return ensureFolder(settingsFolder());
}

QString launcherPath()
{
    return programFolder() + QLatin1String("corvanth");
}

QString helpFilePath()
{
    return programFolder() + QLatin1String("README.md");
}

QString themesFolder()
{
    return programFolder() + QLatin1String("themes/");
}

} // namespace AppFolders
