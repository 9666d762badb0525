// The desktop side of the seam: shell open, program start, shutdown,
// keep-awake, taskbar progress and dismount. In test mode each is recorded
// in the script log and answered from it; nothing reaches the desktop.
#include "platform/uiseam.h"

#include "platform/launcherentry.h"
#include "platform/logindsession.h"
#include "platform/uiseamstate.h"
#include "platform/volumeunmount.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Seam {

using Action = Script::DesktopAction;

bool shellOpen(const QString &pathOrUrl)
{
    if (testMode()) {
        detail::record({Action::ShellOpen, pathOrUrl, {}, 0, 0});
        return detail::state().shellOpenResult;
    }
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl::fromUserInput(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    if (testMode()) {
        detail::record({Action::StartProgram, program, arguments, 0, 0});
        return detail::state().startProgramResult;
    }
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

bool activateLauncherWindow()
{
    if (testMode()) {
        detail::record({Action::ActivateLauncher, {}, {}, 0, 0});
        return detail::state().launcherWindowFound;
    }
    return false;
}

bool shutdownSystem()
{
    if (testMode()) {
        // Never in a test, whatever the test asked for.
        detail::record({Action::Shutdown, {}, {}, 0, 0});
        return false;
    }
    return LogindSession::powerOff();
}

bool setKeepAwake(bool on)
{
    if (testMode()) {
        detail::record({Action::KeepAwake, {}, {}, on ? 1 : 0, 0});
        return true;
    }
    return on ? LogindSession::inhibitSleep() : LogindSession::releaseSleep();
}

bool taskbarAvailable()
{
    return testMode() || LauncherEntry::available();
}

void taskbarSetState(QWidget *window, int state)
{
    if (testMode()) {
        detail::record({Action::TaskbarState, {}, {}, state, 0});
        return;
    }
    LauncherEntry::setState(window, state);
}

void taskbarSetValue(QWidget *window, quint64 value, quint64 total)
{
    if (testMode()) {
        detail::record({Action::TaskbarValue, {}, {}, qint64(value), qint64(total)});
        return;
    }
    LauncherEntry::setValue(window, value, total);
}

bool dismountVolume(const QString &volume)
{
    if (testMode()) {
        detail::record({Action::Dismount, volume, {}, 0, 0});
        return detail::state().dismountResult;
    }
    return VolumeUnmount::unmount(volume);
}

} // namespace Seam
