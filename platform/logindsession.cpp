#include "platform/logindsession.h"

#include <QDBusConnection>
#include <QDBusInterface>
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

bool powerOff()
{
    QDBusInterface m = manager();
    if (!m.isValid())
        return false;
    const QDBusMessage reply = m.call(QStringLiteral("PowerOff"), false);
    return reply.type() == QDBusMessage::ReplyMessage;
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
