#include "common/settings/settingsupkeep.h"

#include <QApplication>

#include <utility>

#include "common/settings/inifile.h"
#include "engine/component/sdkfiles.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

void InstallSettingsUpkeep()
{
    for (const QString &name :
         {AppFolders::settingsFilePath(), AppFolders::settingsFolder() + QStringLiteral("log.txt")})
        Sdk::removeEndedWritersFiles(name);

    // Every later change would fail the same way: one message says it.
    IniFile::setFailureHandler([told = false](const QString &path, const QString &reason) mutable {
        if (std::exchange(told, true))
            return;
        Seam::showError(QApplication::activeWindow(),
                        QStringLiteral("The settings could not be saved to %1: %2").arg(path, reason));
    });
}
