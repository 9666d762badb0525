#include "mediacompiler/videodvd/tfrm_dvd.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

Tfrm_DVD::Tfrm_DVD(QWidget *owner, TFoxBurnerSDK &sdk, QStringList &dropped)
    : TFormDialog(owner), m_sdk(sdk), m_dropped(dropped)
{
    setObjectName(QStringLiteral("frm_DVD"));
    // A title bar without buttons: OK is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto radio = [this](const char *name) {
        auto *b = new QRadioButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto note = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setIndent(22);
        QPalette grey = l->palette();
        grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
        l->setPalette(grey);
        return l;
    };
    chk_Convert = radio("chk_Convert");
    lbl_Convert = note("lbl_Convert");
    chk_TS = radio("chk_TS");
    lbl_TS = note("lbl_TS");
    chk_AsIS = radio("chk_AsIS");
    chk_Convert->setChecked(true);

    auto *Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    auto *pnl_Bottom = new QWidget(this);
    pnl_Bottom->setObjectName(QStringLiteral("pnl_Bottom"));
    btn_OK = new QPushButton(pnl_Bottom);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setDefault(true);
    btn_OK->setAutoDefault(true);
    auto *bottom = new QHBoxLayout(pnl_Bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    bottom->addWidget(btn_OK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chk_Convert);
    layout->addWidget(lbl_Convert);
    layout->addSpacing(8);
    layout->addWidget(chk_TS);
    layout->addWidget(lbl_TS);
    layout->addSpacing(8);
    layout->addWidget(chk_AsIS);
    layout->addSpacing(8);
    layout->addWidget(Bevel1);
    layout->addWidget(pnl_Bottom);
    setMinimumWidth(380);

    connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
    FormCreate();
}

void Tfrm_DVD::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    setWindowTitle(GetLangString("Settings", "DVDMode", "Video DVD mode"));
    chk_Convert->setText(GetLangString("v15.0", "Convert", "Convert files and burn"));
    lbl_Convert->setText(GetLangString("v15.0", "ConvertNote", "Convert video files to Video DVD format and burn"));
    chk_AsIS->setText(GetLangString("v16.0", "NoConvert", "Burn files without conversion"));
    chk_TS->setText(GetLangString("v15.0", "TS", "Burn VIDEO_TS folder"));
    lbl_TS->setText(GetLangString("v15.0", "TSNote", "Add and burn folder with VOB, BUP and IFO files"));
    btn_OK->setText(GetLangString("Buttons", "OK", "OK"));
}

void Tfrm_DVD::reject()
{
    // No Cancel: a mode must be chosen.
}

void Tfrm_DVD::btn_OKClick()
{
    bool_ConvertDVD = false;
    if (chk_TS->isChecked()) {
        m_sdk.SetProjectType(ptVideoDVD);
        const QString folder = Seam::getExistingDirectory(
            this, QStringLiteral("dlg_Browse"),
            GetLangString("Captions2", "DVDFolder",
                          "Please select the folder that contains the DVD-Video files. The folder must contain VOB, "
                          "IFO and BUP files and often called VIDEO_TS."),
            QString());
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            m_dropped.append(folder);
    } else {
        // Converted or not, the files go on a plain ISO 9660 + UDF disc.
        m_sdk.SetProjectType(ptISOUDF);
        TISOInfo &iso = m_sdk.ISOInfo();
        iso.Level = ilLevel3;
        iso.AllowLowercaseNames = true;
        iso.AllowLongISO9660Names = true;
        bool_ConvertDVD = chk_Convert->isChecked();
    }
    done(QDialog::Accepted);
}
