// The desktop side of the seam: shell open, program start, shutdown,
// keep-awake, taskbar progress and dismount. In test mode each is recorded
// in the script log and answered from it; nothing reaches the desktop.
#include "platform/uiseam.h"

#include "platform/documentopener.h"
#include "platform/launcherentry.h"
#include "platform/logindsession.h"
#include "platform/uiseamstate.h"
#include "platform/volumeunmount.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace Seam {

using Action = Script::DesktopAction;

void shellOpen(const QString &pathOrUrl, QObject *context, std::function<void(const QString &reason)> onFailure)
{
    if (testMode()) {
        detail::record({Action::ShellOpen, pathOrUrl, {}, 0, 0});
        if (!detail::state().shellOpenResult && onFailure)
            QTimer::singleShot(0, context ? context : QCoreApplication::instance(),
                               [onFailure] { onFailure(QStringLiteral("The opener failed (scripted).")); });
        return;
    }
    // Not the desktop service call: it reports only whether an opener could
    // be started, not whether it opened anything.
    DocumentOpener::start(DocumentOpener::desktopOpener(), pathOrUrl, context, std::move(onFailure));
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

bool shutdownSystem(QString *reason)
{
    if (testMode()) {
        // Never in a test: the script only says what the system would answer.
        detail::record({Action::Shutdown, {}, {}, 0, 0});
        if (detail::state().shutdownAccepted)
            return true;
        if (reason)
            *reason = QStringLiteral("the power-off was refused (scripted)");
        return false;
    }
    return LogindSession::powerOff(reason);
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
