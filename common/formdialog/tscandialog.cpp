/*
 * Builds the scan progress dialog: captions and values for name, path, file count and error count
 * sit in a two-column grid above a centred default Cancel button. The counts start at "0". A
 * single-shot scan timer and a repeating refresh timer are created but not started here.
 */
#include "common/formdialog/tscandialog.h"
#include "common/style/named.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The customised hints with only a title hint give a title bar without close, minimise or maximise
// buttons.
TScanDialog::TScanDialog(QWidget *owner, const char *objectName, int RefreshMs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromLatin1(objectName));
    lbl_Name = named(new QLabel(this), "lbl_Name");
    lbl_NameValue = named(new QLabel(this), "lbl_NameValue");
    lbl_Path = named(new QLabel(this), "lbl_Path");
    lbl_PathValue = named(new QLabel(this), "lbl_PathValue");
    // The path value wraps and keeps to the top, so a long path grows downward while its caption
    // stays level with the first line.
    lbl_PathValue->setWordWrap(true);
    lbl_PathValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_Files = named(new QLabel(this), "lbl_Files");
    lbl_FilesCount = named(new QLabel(QStringLiteral("0"), this), "lbl_FilesCount");
    lbl_Errors = named(new QLabel(this), "lbl_Errors");
    lbl_ErrorCount = named(new QLabel(QStringLiteral("0"), this), "lbl_ErrorCount");
    btn_Cancel = named(new QPushButton(this), "btn_Cancel");
    btn_Cancel->setDefault(true);
    // The scan starts from the event loop once the dialog is on screen.
    tmr_Scan = named(new QTimer(this), "tmr_Scan");
    tmr_Scan->setInterval(10);
    tmr_Scan->setSingleShot(true);
    tmr_Refresh = named(new QTimer(this), "tmr_Refresh");
    // RefreshMs sets the period; the timer is not single-shot, so once started it fires
    // repeatedly.
    tmr_Refresh->setInterval(RefreshMs);

    auto *grid = new QGridLayout;
    grid->addWidget(lbl_Name, 0, 0, Qt::AlignTop);
    grid->addWidget(lbl_NameValue, 0, 1);
    grid->addWidget(lbl_Path, 1, 0, Qt::AlignTop);
    grid->addWidget(lbl_PathValue, 1, 1);
    grid->addWidget(lbl_Files, 2, 0);
    grid->addWidget(lbl_FilesCount, 2, 1);
    grid->addWidget(lbl_Errors, 3, 0);
    grid->addWidget(lbl_ErrorCount, 3, 1);
    // Column 1 takes all spare width, so the values widen while the captions keep their size.
    grid->setColumnStretch(1, 1);
    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(grid);
    m_layout->addWidget(btn_Cancel, 0, Qt::AlignHCenter);
}
