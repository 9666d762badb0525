#include "platform/launcherentry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace LauncherEntry {

namespace {

struct Entry
{
    int state = 0;
    double progress = 0.0;
};

Entry &entry()
{
    static Entry e;
    return e;
}

void send()
{
    const Entry &e = entry();
    QVariantMap props;
    // The protocol knows no indeterminate bar; such a state shows nothing.
    const bool visible = e.state == 2 || e.state == 4 || e.state == 8;
    props.insert(QStringLiteral("progress-visible"), visible);
    props.insert(QStringLiteral("progress"), e.progress);
    props.insert(QStringLiteral("urgent"), e.state == 4);
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/corvanth/LauncherEntry"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    signal << appUri() << props;
    QDBusConnection::sessionBus().send(signal);
}

} // namespace

QString appUri()
{
    QString desktop = QGuiApplication::desktopFileName();
    if (desktop.isEmpty())
        desktop = QCoreApplication::applicationName();
    if (!desktop.endsWith(QLatin1String(".desktop")))
        desktop += QLatin1String(".desktop");
    return QLatin1String("application://") + desktop;
}

bool available()
{
    return QDBusConnection::sessionBus().isConnected();
}

void setState(QWidget *, int state)
{
    if (!available())
        return;
    entry().state = state;
    send();
}

void setValue(QWidget *, quint64 value, quint64 total)
{
    if (!available())
        return;
    entry().progress = total == 0 ? 0.0 : qBound(0.0, double(value) / double(total), 1.0);
    send();
}

} // namespace LauncherEntry
