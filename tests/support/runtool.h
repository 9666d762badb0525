#pragma once
// Runs an independent tool (xorriso, 7z, isoinfo) to its end for a test that
// checks what was written, and hands back its merged output.
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAll());
}
