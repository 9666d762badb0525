#include "inspection/trothscan/tfrm_verify.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "common/lang/language.h"
#include "common/jobroad/readbackrun.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "engine/component/tfoxburnersdk.h"
#include "inspection/trothscan/tfrm_main.h"

Tfrm_Verify *frm_Verify = nullptr;

namespace {

QString text(const char *section, const char *key, const char *english)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(english));
}

QLabel *label(QWidget *owner, const char *name)
{
    auto *l = new QLabel(owner);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

Tfrm_Verify::Tfrm_Verify(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_Verify"));
    // No close box: the walk ends the dialog, or Cancel does.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    m_main = qobject_cast<Tfrm_Main *>(owner);

    lbl_File = label(this, "lbl_File");
    lbl_File->setMinimumWidth(380);
    lbl_File->setTextFormat(Qt::PlainText);
    lbl_Name = label(this, "lbl_Name");
    Label1 = label(this, "Label1");
    lbl_SizeValue = label(this, "lbl_SizeValue");
    lbl_Files = label(this, "lbl_Files");
    lbl_FilesCount = label(this, "lbl_FilesCount");
    lbl_Errors = label(this, "lbl_Errors");
    lbl_ErrorCount = label(this, "lbl_ErrorCount");
    btn_Cancel = new QPushButton(this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(lbl_Name, 0, 0);
    grid->addWidget(lbl_File, 0, 1, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(lbl_SizeValue, 1, 1, 1, 2);
    grid->addWidget(lbl_Files, 2, 0);
    grid->addWidget(lbl_FilesCount, 2, 1, 1, 2);
    grid->addWidget(lbl_Errors, 3, 0);
    grid->addWidget(lbl_ErrorCount, 3, 1, 1, 2);
    grid->addWidget(btn_Cancel, 4, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    tmr_Verify = new QTimer(this);
    tmr_Verify->setObjectName(QStringLiteral("tmr_Verify"));
    tmr_Verify->setInterval(100);
    tmr_Verify->setSingleShot(true);
    connect(tmr_Verify, &QTimer::timeout, this, [this] { tmr_VerifyTimer(); });
    // The reads run on threads of their own, so the dialog paints and hears
    // Cancel without a timer that pumps its events.
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { btn_CancelClick(); });

    m_readBack = new ReadBackRun(this);
    connect(m_readBack, &ReadBackRun::progress, this, &Tfrm_Verify::ShowProgress);
    connect(m_readBack, &ReadBackRun::unreadable, this, [this](const QString &path, bool endedEarly) {
        if (m_main)
            m_main->ReportUnreadableFile(path, endedEarly);
    });
    connect(m_readBack, &ReadBackRun::unlisted, this, [this](const QString &folder) {
        if (m_main)
            m_main->ReportUnlistedFolder(folder);
    });
    connect(m_readBack, &ReadBackRun::finished, this, &Tfrm_Verify::ReadBackEnded);
    FormCreate();
}

void Tfrm_Verify::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    int_FilesChecked = 0;
    if (m_main) {
        m_main->Job.int_UnreadableFiles = 0;
        m_main->Job.bool_StopVerify = false;
    }
}

void Tfrm_Verify::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_Verify::FormShow()
{
    lbl_Name->setText(text("v5.1", "Name", "Name:"));
    Label1->setText(text("Captions2", "DataColumn2", "Size") + QLatin1Char(':'));
    lbl_Files->setText(text("Strings", "Files", "Files:"));
    lbl_Errors->setText(text("Strings", "Errors", "Errors:"));
    setWindowTitle(text("Strings2", "Verifying", "Verifying") + QStringLiteral("..."));
    btn_Cancel->setText(text("Buttons", "Cancel", "Cancel"));
    lbl_FilesCount->setText(QStringLiteral("0"));
    lbl_ErrorCount->setText(QStringLiteral("0"));
    if (m_main && m_main->prg_Win7) {
        m_main->prg_Win7->setStyle(tbpsNormal);
        m_main->prg_Win7->setVisible(true);
    }
    tmr_Verify->start();
}

void Tfrm_Verify::tmr_VerifyTimer()
{
    tmr_Verify->stop();
    if (!m_main) {
        close();
        return;
    }
    m_before = m_main->sdk_Burner->MediumInformation();
    connect(this, &Tfrm_Verify::WalkEnded, this, &Tfrm_Verify::close, Qt::SingleShotConnection);
    VerifyDisc(m_main->cb_Drive->currentText().left(1) + QLatin1Char(':'));
}

void Tfrm_Verify::btn_CancelClick()
{
    if (m_main)
        m_main->Job.bool_StopVerify = true;
    btn_Cancel->setEnabled(false);
}

void Tfrm_Verify::keyPressEvent(QKeyEvent *event)
{
    // Esc would close the dialog under the running walk.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void Tfrm_Verify::closeEvent(QCloseEvent *event)
{
    if (m_main && m_main->prg_Win7) {
        m_main->prg_Win7->setProgress(0);
        m_main->prg_Win7->setVisible(false);
    }
    QDialog::closeEvent(event);
}

void Tfrm_Verify::VerifyDisc(const QString &root)
{
    if (!m_main) {
        Q_EMIT WalkEnded();
        return;
    }
    // The view is a snapshot of the disc as it is now.
    m_readBack->start(root, [main = m_main] { return main->Job.bool_StopVerify; });
}

void Tfrm_Verify::ShowProgress(const ReadBackProgress &progress)
{
    int_FilesChecked = progress.checked;
    m_main->int_Files = progress.checked;
    m_main->Job.int_UnreadableFiles = progress.unreadable;
    lbl_FilesCount->setText(QString::number(progress.checked));
    lbl_ErrorCount->setText(QString::number(progress.unreadable));
    if (!progress.path.isEmpty()) {
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        lbl_File->setText(progress.path);
        lbl_SizeValue->setText(locale.toString(progress.size));
    }
}

void Tfrm_Verify::ReadBackEnded(const ReadBackResult &result)
{
    int_FilesChecked = result.checked;
    m_main->int_Files = result.checked;
    m_main->Job.int_UnreadableFiles = result.unreadable;
    lbl_FilesCount->setText(QString::number(result.checked));
    lbl_ErrorCount->setText(QString::number(result.unreadable));
    if (m_main->Job.bool_StopVerify || result.stopped)
        WalkOutcome = Outcome::Cancelled;
    else if (!result.rootListed)
        WalkOutcome = NothingToVerify() ? Outcome::NoFiles : Outcome::DiscUnreadable;
    else
        WalkOutcome = Outcome::Walked;
    // The walk read a snapshot of the disc it began with: a disc taken out
    // or swapped meanwhile was not verified, whatever was read.
    TFoxBurnerSDK *sdk = m_main->sdk_Burner;
    sdk->GetMediumInformation(0);
    const TMediumInfo &after = sdk->MediumInformation();
    if (WalkOutcome != Outcome::Cancelled
        && (sdk->LastError() != 0 || after.MediumTypeCode != m_before.MediumTypeCode
            || after.LastSession != m_before.LastSession || after.MediumUsedSize != m_before.MediumUsedSize
            || after.MediumStatus != m_before.MediumStatus))
        WalkOutcome = Outcome::DiscChanged;
    Q_EMIT WalkEnded();
}

bool Tfrm_Verify::NothingToVerify() const
{
    // A blank disc or an audio CD has no file system to list, and no file
    // to read either; a data disc whose root cannot be listed is unreadable.
    const TMediumInfo &medium = m_main->sdk_Burner->MediumInformation();
    return medium.MediumStatus == mtEmptyDisk || medium.ExtendedMediumType == emtCD_Audio;
}
