#pragma once
// A burning program's private world for a hand-run benchmark, set up before
// the QApplication exists: fresh virtual drives under DIR/drives, a fresh
// settings folder under DIR/config holding `settings` as corvanth.ini, and
// no window on screen unless a platform was asked for.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>

namespace bench {

inline void enterProgramWorld(const QString &dir, const QByteArray &settings)
{
    const QString drives = dir + QStringLiteral("/drives");
    const QString config = dir + QStringLiteral("/config");
    QDir(drives).removeRecursively();
    QDir(config).removeRecursively();
    setenv("CORVANTH_VRECORDER_DIR", drives.toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", config.toLocal8Bit().constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QString folder = config + QStringLiteral("/Corvanth/Corvanth");
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/corvanth.ini"));
    if (f.open(QIODevice::WriteOnly))
        f.write(settings);
}

} // namespace bench
