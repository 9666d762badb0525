/*
 * Runs the add of dropped paths as a modal dialog around one CompilationAdder: a timer started on
 * the first show calls the adder's addPaths, which blocks until the scan ends. While it runs, the
 * adder's pump callback redraws the labels and processes events, so Cancel, keys, closing and the
 * overwrite question are all handled inside that call. Cancel, Enter, Return, Escape and a close
 * request only ask the adder to stop. m_running and m_finished tell the handlers whether a scan is
 * under way or over, and the dialog accepts itself only after the warnings have been shown.
 */
#include "datacompiler/adding/tfrm_adding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/lang/language.h"
#include "datacompiler/sizemeter/sizetext.h"
#include "platform/uiseam.h"


Tfrm_Adding::Tfrm_Adding(QWidget *owner, CompilationDocument &document, ItemNode target,
                         CompilationTotalsRef totals, QStringList paths, CompilationAdder::Options options)
    : TScanDialog(owner, "frm_Adding", 100), m_paths(std::move(paths)),
      m_adder(std::make_unique<CompilationAdder>(document, target, totals, std::move(options)))
{
    setModal(true);
    lbl_PathValue->setMinimumWidth(380);

    connect(tmr_Scan, &QTimer::timeout, this, &Tfrm_Adding::tmr_ScanTimer);
    // Drawing happens from the scan's own pump; the timer only keeps the
    // labels current while it runs.
    connect(tmr_Refresh, &QTimer::timeout, this, &Tfrm_Adding::ShowProgress);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_Adding::btn_CancelClick);
    // Closed by the program (a stop) while it scans: the scan stops as at
    // Cancel, and its run returns once the scan has.
    connect(this, &QDialog::finished, this, [this] {
        // Only while addPaths is running; after the scan the finished signal is just the normal
        // close.
        if (m_running)
            btn_CancelClick();
    });

    m_adder->setQuestion([this](const QString &name) { return AskOverwrite(name); });
    // The scan offers to pump before every folder; a few dozen times a second
    // keep the window live and Cancel answered without slowing a scan of
    // thousands of small folders.
    m_sincePump.start();
    // The interval check makes events run at most once per m_pumpInterval: with 15 ms, a folder
    // reached 10 ms after the last pump is not pumped. With 0, elapsed is never below it, so every
    // folder pumps.
    m_adder->setPump([this] {
        if (m_sincePump.elapsed() < m_pumpInterval)
            return;
        m_sincePump.restart();
        ShowProgress();
        // Clicks and key presses are handled here, inside addPaths, which is how Cancel reaches
        // the adder mid-scan.
        QCoreApplication::processEvents();
    });
    FormCreate();
    // Runs until the scan ends; AddDroppedFiles stops it.
    tmr_Refresh->start();
}

Tfrm_Adding::~Tfrm_Adding() = default;

void Tfrm_Adding::FormCreate()
{
    setWindowTitle(GetLangString(QStringLiteral("Strings"), QStringLiteral("Adding"), QStringLiteral("Adding")));
    btn_Cancel->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("Cancel"), QStringLiteral("Cancel")));
    lbl_Files->setText(GetLangString(QStringLiteral("Strings"), QStringLiteral("Files"), QStringLiteral("Files:")));
    lbl_Path->setText(GetLangString(QStringLiteral("v5.1"), QStringLiteral("Path"), QStringLiteral("Path:")));
    lbl_Name->setText(GetLangString(QStringLiteral("v5.1"), QStringLiteral("Name"), QStringLiteral("Name:")));
    lbl_Errors->setText(
        GetLangString(QStringLiteral("v18.4"), QStringLiteral("Warnings"), QStringLiteral("Warnings:")));
    lbl_FilesCount->setText(QStringLiteral("0"));
    lbl_ErrorCount->setText(QStringLiteral("0"));
}

void Tfrm_Adding::setQueue(CompilationAdder::QueueEntry queue)
{
    m_adder->setQueue(std::move(queue));
}

void Tfrm_Adding::setLinkMade(CompilationAdder::LinkMade linkMade)
{
    m_adder->setLinkMade(std::move(linkMade));
}

int Tfrm_Adding::int_YesNo() const
{
    return m_adder->yesNo();
}

int Tfrm_Adding::addedFiles() const
{
    return m_adder->progress().addedFiles;
}

int Tfrm_Adding::linkWarnings() const
{
    return m_adder->progress().linkWarnings;
}

void Tfrm_Adding::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A second show, or one after the scan, must not start another run.
    if (!m_running && !m_finished)
        tmr_Scan->start();
}

void Tfrm_Adding::tmr_ScanTimer()
{
    // Stopped before the scan so the timer cannot fire again during the events pumped inside
    // addPaths and start a nested run.
    tmr_Scan->stop();
    AddDroppedFiles();
}

void Tfrm_Adding::AddDroppedFiles()
{
    m_running = true;
    m_adder->addPaths(m_paths);
    m_running = false;
    m_finished = true;
    // The pump is throttled, so the last folder's figures may not be shown yet.
    ShowProgress();
    tmr_Refresh->stop();
    // The warnings come up while the dialog is still open; m_finished is already set, so closing
    // now goes through.
    FormCloseQuery();
    accept();
}

void Tfrm_Adding::ShowProgress()
{
    const CompilationAdder::Progress &p = m_adder->progress();
    lbl_NameValue->setText(p.name);
    lbl_PathValue->setText(p.path);
    lbl_FilesCount->setText(SizeText::grouped(p.addedFiles));
    // Refused paths count as warnings too.
    lbl_ErrorCount->setText(QString::number(p.linkWarnings + p.refusedPaths.size()));
}

int Tfrm_Adding::AskOverwrite(const QString &name)
{
    const QString text =
        GetLangString(QStringLiteral("v8.0"), QStringLiteral("Exists"),
                      QStringLiteral("File or folder with following name already exists:")) +
        QStringLiteral("\r\r\"") + name + QStringLiteral("\"\r\r") +
        GetLangString(QStringLiteral("v8.0"), QStringLiteral("Overwrite"), QStringLiteral("Overwrite?")) +
        QLatin1Char('\r');
    switch (Seam::messageBox(this, text, QMessageBox::Warning,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll)) {
    case QMessageBox::Yes:
        return OverwriteAnswer::Yes;
    case QMessageBox::No:
        return OverwriteAnswer::No;
    case QMessageBox::YesToAll:
        return OverwriteAnswer::YesToAll;
    case QMessageBox::NoToAll:
        return OverwriteAnswer::NoToAll;
    // For example, Escape on the message box.
    default:
        // A box closed without a button: skip every further clash.
        return 2;
    }
}

void Tfrm_Adding::btn_CancelClick()
{
    m_adder->cancel();
}

void Tfrm_Adding::reject()
{
    // Once the scan is over Escape closes as usual; before that it only cancels, and the dialog
    // closes when addPaths returns.
    if (m_finished)
        QDialog::reject();
    else
        btn_CancelClick();
}

void Tfrm_Adding::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return are taken here as well, so a default button cannot accept the dialog in the
    // middle of a scan.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        btn_CancelClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_Adding::closeEvent(QCloseEvent *event)
{
    // The window only closes when the scan has stopped; anything else is a
    // cancel request.
    if (!m_finished) {
        btn_CancelClick();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Tfrm_Adding::FormCloseQuery()
{
    // At most ten names are listed: with 13 refused paths, the first 10 are shown and then a line
    // of "...".
    const QStringList &refused = m_adder->progress().refusedPaths;
    if (!refused.isEmpty()) {
        // Named here, when they are added, rather than failing the burn.
        constexpr int Shown = 10;
        QString text = GetLangString(QStringLiteral("Messages2"), QStringLiteral("InvalidChar1"),
                                     QStringLiteral("The file name contains invalid characters."))
            + QLatin1Char('\r');
        for (int i = 0; i < refused.size() && i < Shown; ++i)
            text += QLatin1Char('\r') + refused.at(i);
        if (refused.size() > Shown)
            text += QStringLiteral("\r...");
        Seam::showWarning(this, text);
    }
    const int warnings = m_adder->progress().linkWarnings;
    if (warnings <= 0)
        return;
    Seam::showWarning(this, QString::number(warnings) + QLatin1Char(' ') +
                                GetLangString(QStringLiteral("v18.4"), QStringLiteral("NoLinks"),
                                              QStringLiteral("files may not be added (path exceeds 260 characters).")) +
                                QStringLiteral("\r\r") +
                                GetLangString(QStringLiteral("v18.4"), QStringLiteral("AsAdmin"),
                                              QStringLiteral("Run program as an administrator to avoid this issue.")));
}
