#include "platform/documentopener.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace DocumentOpener {

namespace {

void report(QObject *context, const std::function<void(const QString &)> &onFailure, const QString &reason)
{
    if (!onFailure)
        return;
    // Always later, as a failure reported by a running opener is: the
    // caller has finished its own step first.
    QTimer::singleShot(0, context ? context : QCoreApplication::instance(),
                       [onFailure, reason] { onFailure(reason); });
}

} // namespace

QString desktopOpener()
{
    return QStringLiteral("xdg-open");
}

QProcess *start(const QString &opener, const QString &target, QObject *context,
                std::function<void(const QString &reason)> onFailure)
{
    const QPointer<QObject> guard(context);
    // No parent: a process object that is destroyed kills its program, and
    // the document's program must outlive our windows. No pipes either: a
    // program still writing to one after we ended would be killed by it.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const auto failed = [guard, hadContext = context != nullptr, onFailure](const QString &reason) {
        if (hadContext && !guard)
            return;
        report(guard, onFailure, reason);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, opener, failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit)
                             failed(QStringLiteral("%1 ended abnormally.").arg(opener));
                         else if (code != 0)
                             failed(QStringLiteral("%1 ended with status %2.").arg(opener).arg(code));
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        failed(QStringLiteral("%1 could not be started: %2").arg(opener, process->errorString()));
        delete process;
        return nullptr;
    }
    return process;
}

} // namespace DocumentOpener
