#include "platform/volumeunmount.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace VolumeUnmount {

namespace {

constexpr int TimeoutMs = 10000;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(TimeoutMs))
        return false;
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// /proc/self/mounts writes blanks and the like as octal escapes.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(c));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

} // namespace

QString deviceInMounts(const QByteArray &mounts, const QString &mountPoint)
{
    const QString wanted = QDir::cleanPath(mountPoint);
    const QList<QByteArray> lines = mounts.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() >= 2 && unescapeMountField(fields[1]) == wanted)
            return unescapeMountField(fields[0]);
    }
    return {};
}

QString deviceOfMountPoint(const QString &mountPoint)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return deviceInMounts(mounts.readAll(), mountPoint);
}

bool unmount(const QString &volume)
{
    if (volume.isEmpty())
        return false;
    const bool isDevice = volume.startsWith(QLatin1String("/dev/"));
    const QString device = isDevice ? volume : deviceOfMountPoint(volume);
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    if (run(QStringLiteral("udisksctl"),
            {QStringLiteral("unmount"), QStringLiteral("--no-user-interaction"), QStringLiteral("-b"), device}))
        return true;
    return run(QStringLiteral("umount"), {isDevice ? device : volume});
}

} // namespace VolumeUnmount
