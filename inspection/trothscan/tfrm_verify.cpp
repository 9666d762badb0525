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
#include "common/jobroad/discreadback.h"
#include "common/jobroad/readbackwalk.h"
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
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(tmr_Verify, &QTimer::timeout, this, [this] { tmr_VerifyTimer(); });
    // Keeps the dialog painted while a slow read holds the walk.
    connect(Timer1, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { btn_CancelClick(); });
    Timer1->start();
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
    if (m_main) {
        TFoxBurnerSDK *sdk = m_main->sdk_Burner;
        const TMediumInfo before = sdk->MediumInformation();
        VerifyDisc(m_main->cb_Drive->currentText().left(1) + QLatin1Char(':'));
        // The walk read a snapshot of the disc it began with: a disc taken
        // out or swapped meanwhile was not verified, whatever was read.
        sdk->GetMediumInformation(0);
        const TMediumInfo &after = sdk->MediumInformation();
        if (WalkOutcome == Outcome::Walked
            && (sdk->LastError() != 0 || after.MediumTypeCode != before.MediumTypeCode
                || after.LastSession != before.LastSession || after.MediumUsedSize != before.MediumUsedSize
                || after.MediumStatus != before.MediumStatus))
            WalkOutcome = Outcome::DiscChanged;
    }
    close();
}

void Tfrm_Verify::btn_CancelClick()
{
    if (m_main)
        m_main->Job.bool_StopVerify = true;
    QCoreApplication::processEvents();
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
    // The view is a snapshot of the disc as it is now.
    const DiscReadBack disc(root);
    bool listed = false;
    disc.entries(root, &listed);
    if (!listed) {
        WalkOutcome = Outcome::DiscUnreadable;
        return;
    }
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    ReadBackWalk::Walk(
        *m_main, disc, root,
        [this, &disc, &locale](const QString &, const QString &path) {
            m_main->int_Files = int_FilesChecked + 1;
            lbl_FilesCount->setText(QString::number(int_FilesChecked + 1));
            lbl_File->setText(path);
            const std::unique_ptr<DiscReadBack::File> file = disc.open(path);
            lbl_SizeValue->setText(locale.toString(file ? file->size() : 0));
        },
        [this](int checked) {
            int_FilesChecked = checked;
            lbl_ErrorCount->setText(QString::number(m_main->Job.int_UnreadableFiles));
        });
    if (m_main->Job.bool_StopVerify)
        WalkOutcome = Outcome::Cancelled;
}
