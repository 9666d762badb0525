#include "platform/uiseam.h"

#include "platform/filedialogs.h"
#include "platform/uiseamstate.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <QThread>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <exception>
#include <vector>
#include <memory>

namespace Seam {

using detail::Answer;

namespace {

// A prompt whose modal loop is on the stack.
struct OpenPrompt
{
    QPointer<QDialog> dialog;
    bool dismissed = false;
};

std::vector<OpenPrompt *> &openPrompts()
{
    static std::vector<OpenPrompt *> prompts;
    return prompts;
}

// One modal run of a prompt, known to promptOpen and dismissPrompts for as
// long as its loop runs.
class PromptRun
{
public:
    explicit PromptRun(QDialog *dialog)
    {
        m_prompt.dialog = dialog;
        openPrompts().push_back(&m_prompt);
    }
    ~PromptRun()
    {
        auto &prompts = openPrompts();
        prompts.erase(std::remove(prompts.begin(), prompts.end(), &m_prompt), prompts.end());
    }
    PromptRun(const PromptRun &) = delete;
    PromptRun &operator=(const PromptRun &) = delete;

    // A run the program dismissed is Rejected, whatever the dialog's own
    // code set after its loop was told to end.
    int exec()
    {
        const int result = m_prompt.dialog->exec();
        return m_prompt.dismissed ? int(QDialog::Rejected) : result;
    }
    bool dismissed() const { return m_prompt.dismissed; }

private:
    OpenPrompt m_prompt;
};

} // namespace

void setUnattended(std::function<bool()> active, std::function<void(const QString &text)> report)
{
    detail::state().unattended = std::move(active);
    detail::state().unattendedReport = std::move(report);
}

bool promptOpen()
{
    return !openPrompts().empty();
}

void dismissPrompts(bool later)
{
    if (later)
        detail::state().promptsDismissed = true;
    // Innermost first; a dialog's close may end a run further out.
    const std::vector<OpenPrompt *> prompts = openPrompts();
    for (auto it = prompts.rbegin(); it != prompts.rend(); ++it) {
        OpenPrompt *prompt = *it;
        if (std::find(openPrompts().begin(), openPrompts().end(), prompt) == openPrompts().end())
            continue;
        prompt->dismissed = true;
        // Not the dialog's Cancel, which a dialog may refuse (one without a
        // Cancel, one waiting for its OK): the base's close, which ends the
        // modal run whatever the dialog's buttons say. A dialog with work
        // in hand stops it when it is closed (its finished signal).
        if (prompt->dialog)
            prompt->dialog->QDialog::done(QDialog::Rejected);
    }
}

// Prompts belong to the user-interface thread; a worker must hand its
// question over instead of asking itself.
static void assertUiThread()
{
    assert(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

bool testMode()
{
    return !qEnvironmentVariableIsEmpty("CORVANTH_TEST_MODE");
}

QString messageTitle()
{
    return QStringLiteral("Corvanth");
}

// The answer a box gives when it is closed without a choice.
static QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close}) {
        if (buttons.testFlag(b))
            return b;
    }
    for (int bit = 0; bit < 32; ++bit) {
        const auto b = QMessageBox::StandardButton(1u << bit);
        if (buttons.testFlag(b))
            return b;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton messageBox(QWidget *owner, const QString &text, QMessageBox::Icon icon,
                                       QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    assertUiThread();
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    // The programs join lines with single carriage returns; "\r\n" stays one break.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    Script::ShownMessage record{messageTitle(), shown, icon, buttons, QMessageBox::NoButton, owner != nullptr, false};
    // A box really shown; closed unanswered when the program dismissed it.
    const auto runBox = [&] {
        QMessageBox box(icon, messageTitle(), shown, buttons, owner);
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        PromptRun run(&box);
        const int r = run.exec();
        return run.dismissed() || r == -1 ? escapeButton(buttons) : QMessageBox::StandardButton(r);
    };
    const detail::State &s = detail::state();
    const bool unattended = s.unattended && s.unattended();
    record.unattended = unattended;
    if (unattended) {
        // The report writes it where the run's reasons go (the job's log
        // and standard error); without one, standard error has it.
        if (s.unattendedReport)
            s.unattendedReport(shown);
        else
            std::fprintf(stderr, "%s\n", shown.toLocal8Bit().constData());
    }
    QMessageBox::StandardButton result;
    if (s.promptsDismissed || (unattended && !testMode())) {
        result = escapeButton(buttons);
    } else if (testMode()) {
        result = escapeButton(buttons);
        if (auto a = detail::takeAnswer(Answer::Message, shown, QStringLiteral("message box \"%1\"").arg(shown))) {
            if (a->leaveOpen) {
                result = runBox();
            } else {
                if (a->whileShown)
                    a->whileShown();
                if (buttons.testFlag(a->button))
                    result = a->button;
                else
                    detail::fail(QStringLiteral("The message box \"%1\" offers no button %2 to answer with")
                                     .arg(shown)
                                     .arg(int(a->button)));
            }
        }
    } else {
        result = runBox();
    }
    record.answer = result;
    detail::state().messages.push_back(record);
    return result;
}

void showInformation(QWidget *owner, const QString &text)
{
    messageBox(owner, text, QMessageBox::Information, QMessageBox::Ok);
}

void showWarning(QWidget *owner, const QString &text)
{
    messageBox(owner, text, QMessageBox::Warning, QMessageBox::Ok);
}

void showError(QWidget *owner, const QString &text)
{
    messageBox(owner, text, QMessageBox::Critical, QMessageBox::Ok);
}

// A run that closes itself, or one told to stop, chooses no file: nobody
// is there to.
static bool unattendedNow()
{
    const detail::State &s = detail::state();
    return !testMode() && ((s.unattended && s.unattended()) || s.promptsDismissed);
}

// What the static QFileDialog calls do, with the dialog of FileDialogs.
static QStringList runFileDialog(QWidget *owner, const QString &objectName, const QString &caption,
                                 const QString &dir, const QString &filter, QFileDialog::FileMode mode,
                                 QString *selectedFilter)
{
    const std::unique_ptr<QFileDialog> dialog = FileDialogs::make(owner, caption, dir, filter);
    dialog->setObjectName(objectName);
    dialog->setFileMode(mode);
    if (mode == QFileDialog::AnyFile)
        dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog->selectNameFilter(*selectedFilter);
    // Known to the seam as every prompt is: a stop closes it too.
    PromptRun run(dialog.get());
    if (run.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog->selectedNameFilter();
    return dialog->selectedFiles();
}

// A test's answer; a dialog it leaves open runs as `run` shows it.
static QStringList scriptedPaths(const QString &objectName, const std::function<QStringList()> &run,
                                 QString *selectedFilter = nullptr)
{
    detail::record({Script::DesktopAction::Dialog, objectName, {}, 0, 0});
    auto a = detail::takeAnswer(Answer::FileDialog, objectName, QStringLiteral("file dialog \"%1\"").arg(objectName));
    if (!a)
        return {};
    if (a->leaveOpen)
        return run();
    if (selectedFilter)
        *selectedFilter = a->selectedFilter;
    return a->paths;
}

QString getOpenFileName(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir,
                        const QString &filter)
{
    const auto run = [&] {
        return runFileDialog(owner, objectName, caption, dir, filter, QFileDialog::ExistingFile, nullptr);
    };
    if (testMode())
        return scriptedPaths(objectName, run).value(0);
    if (unattendedNow())
        return {};
    return run().value(0);
}

QStringList getOpenFileNames(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir,
                             const QString &filter)
{
    const auto run = [&] {
        return runFileDialog(owner, objectName, caption, dir, filter, QFileDialog::ExistingFiles, nullptr);
    };
    if (testMode())
        return scriptedPaths(objectName, run);
    if (unattendedNow())
        return {};
    return run();
}

QString getSaveFileName(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir,
                        const QString &filter, QString *selectedFilter)
{
    const auto run = [&] {
        return runFileDialog(owner, objectName, caption, dir, filter, QFileDialog::AnyFile, selectedFilter);
    };
    if (testMode())
        return scriptedPaths(objectName, run, selectedFilter).value(0);
    if (unattendedNow())
        return {};
    return run().value(0);
}

QString getExistingDirectory(QWidget *owner, const QString &objectName, const QString &caption, const QString &dir)
{
    const auto run = [&] {
        return runFileDialog(owner, objectName, caption, dir, QString(), QFileDialog::Directory, nullptr);
    };
    if (testMode())
        return scriptedPaths(objectName, run).value(0);
    if (unattendedNow())
        return {};
    return run().value(0);
}

QColor getColor(QWidget *owner, const QString &objectName, const QColor &initial)
{
    const auto run = [&] {
        QColorDialog dialog(initial, owner);
        dialog.setObjectName(objectName);
        PromptRun prompt(&dialog);
        return prompt.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
    };
    if (testMode()) {
        detail::record({Script::DesktopAction::Dialog, objectName, {}, 0, 0});
        auto a = detail::takeAnswer(Answer::ColorDialog, objectName,
                                    QStringLiteral("colour dialog \"%1\"").arg(objectName));
        if (!a)
            return {};
        return a->leaveOpen ? run() : a->color;
    }
    if (unattendedNow())
        return {};
    return run();
}

int execDialog(QDialog *dialog)
{
    assertUiThread();
    if (!dialog || detail::state().promptsDismissed)
        return QDialog::Rejected;
    if (!testMode()) {
        PromptRun run(dialog);
        return run.exec();
    }

    const QString name = dialog->objectName();
    detail::record({Script::DesktopAction::Dialog, name, {}, 0, 0});
    auto a = detail::takeAnswer(Answer::Dialog, name, QStringLiteral("modal dialog \"%1\"").arg(name));
    if (!a)
        return QDialog::Rejected;
    // The answer acts from inside the modal run, once the dialog is shown,
    // exactly where a user would.
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(0, dialog, [guard, act = a->act, keep = a->keepRunning]() {
        if (guard && act)
            act(*guard);
        if (guard && !keep && guard->isVisible())
            guard->reject();
    });
    PromptRun run(dialog);
    return run.exec();
}

void openDialog(QDialog *dialog, std::function<void(int)> finished)
{
    assertUiThread();
    if (!dialog)
        return;
    QObject::connect(dialog, &QDialog::finished, dialog, [finished](int result) {
        if (finished)
            finished(result);
    }, Qt::SingleShotConnection);
    if (!testMode()) {
        dialog->open();
        return;
    }
    const QString name = dialog->objectName();
    detail::record({Script::DesktopAction::Dialog, name, {}, 0, 0});
    auto a = detail::takeAnswer(Answer::Dialog, name, QStringLiteral("modal dialog \"%1\"").arg(name));
    QPointer<QDialog> guard(dialog);
    if (!a) {
        // Rejected without being shown, as an unexpected modal run is.
        QTimer::singleShot(0, dialog, [guard] {
            if (guard)
                guard->done(QDialog::Rejected);
        });
        return;
    }
    QTimer::singleShot(0, dialog, [guard, act = a->act, keep = a->keepRunning]() {
        if (guard && act)
            act(*guard);
        if (guard && !keep && guard->isVisible())
            guard->reject();
    });
    dialog->open();
}

bool runGuarded(QWidget *owner, const std::function<void()> &body)
{
    QString message;
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    showError(owner, message);
    return false;
}

} // namespace Seam
