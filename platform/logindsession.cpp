#include "platform/logindsession.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace LogindSession {

namespace {

int g_inhibitFd = -1;

QDBusInterface manager()
{
    return QDBusInterface(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
}

} // namespace

bool powerOff(QString *reason)
{
    const auto refused = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return refused(QStringLiteral("there is no system bus (%1)").arg(bus.lastError().message()));
    // A plain call: the interface's introspection would be one more round
    // trip that can fail without saying anything of the power-off itself.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    // Not interactive: nobody may be there to authenticate.
    call << false;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    const QString message = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return refused(message.isEmpty() ? QStringLiteral("the login manager gave no answer") : message);
}

bool inhibitSleep()
{
    if (g_inhibitFd >= 0)
        return true;
    QDBusInterface m = manager();
    if (!m.isValid())
        return false;
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        m.call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"), QStringLiteral("Corvanth"),
               QStringLiteral("A disc job is running"), QStringLiteral("block"));
    if (!reply.isValid() || !reply.value().isValid())
        return false;
    // The reply's descriptor closes with the reply; keep a copy of our own.
    g_inhibitFd = ::dup(reply.value().fileDescriptor());
    return g_inhibitFd >= 0;
}

bool releaseSleep()
{
    if (g_inhibitFd < 0)
        return true;
    ::close(g_inhibitFd);
    g_inhibitFd = -1;
    return true;
}

} // namespace LogindSession
