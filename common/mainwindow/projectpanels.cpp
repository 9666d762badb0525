// The parts of the project view every burning window builds alike: the
// size panel under the project, the note over an empty list, and the end of
// the first show.
#include "common/mainwindow/mainwindowbase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/style/named.h"

bool TMainWindowBase::SelectDriveLetter(const QString &Letter)
{
    if (Letter.size() != 1)
        return false;
    bool matched = false;
    for (int i = 0; i < cb_Drive->count(); ++i) {
        if (cb_Drive->itemText(i).left(1) == Letter) {
            cb_Drive->setCurrentIndex(i);
            matched = true;
        }
    }
    return matched;
}

QStringList TMainWindowBase::StandardDiscSizes()
{
    str_MB = GetLangString(QStringLiteral("Strings2"), QStringLiteral("MB"), QStringLiteral("MB"));
    str_GB = GetLangString(QStringLiteral("Strings2"), QStringLiteral("GB"), QStringLiteral("GB"));
    return {QStringLiteral("CD 700") + str_MB,         QStringLiteral("DVD 4.7") + str_GB,
            QStringLiteral("DVD DL 8.5") + str_GB,     QStringLiteral("Blu-ray 25") + str_GB,
            QStringLiteral("Blu-ray DL 50") + str_GB,  QStringLiteral("Blu-ray XL 100") + str_GB,
            QStringLiteral("Blu-ray XL 128") + str_GB};
}

void TMainWindowBase::FinishFormShow(const std::function<void()> &translate)
{
    raise();
    activateWindow();
    translate();
    // The Burn or Make button fits its translated caption.
    btn_Burn->adjustSize();
    ShowEmptyView();
    QCoreApplication::processEvents();
    tmr_Start->start();
}

void TMainWindowBase::ShowEmptyView()
{
    UpdateSizeMeter();
    FormResize();
}

QWidget *TMainWindowBase::BuildSizePanel(QWidget *Parent, const char *Name, quint32 WheelColor, QWidget *BesideDisc,
                                         bool WithCurrent)
{
    auto *panel = named(new QWidget(Parent), Name);
    panel->setFixedHeight(92);
    prg_Data->setParent(panel);
    prg_Data->setFixedWidth(80);
    prg_Data->setColorDoneMin(ColorValue::toColor(16448250));
    prg_Data->setColorDoneMax(ColorValue::toColor(WheelColor));
    prg_Data->setColorRemain(ColorValue::toColor(16448250));
    prg_Data->setColorInner(palette().color(QPalette::Button));
    prg_Data->setInnerSize(30);
    prg_Data->setShowText(false);
    prg_Data->setCursor(Qt::PointingHandCursor);
    lbl_Total = named(new QLabel(panel), "lbl_Total");
    lbl_Free = named(new QLabel(panel), "lbl_Free");
    cb_Disc->setParent(panel);
    // The form's pixel widths are only a floor: the window's font decides
    // how wide "Blu-ray XL 128GB" or "ISO+UDF" really are.
    cb_Disc->setMinimumWidth(116);
    cb_Disc->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto *bottom = new QHBoxLayout(panel);
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->setSpacing(10);
    bottom->addWidget(prg_Data);
    auto *sizes = new QVBoxLayout;
    sizes->setSpacing(4);
    sizes->addWidget(lbl_Total);
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(4);
    boxes->addWidget(cb_Disc);
    if (BesideDisc) {
        BesideDisc->setParent(panel);
        boxes->addWidget(BesideDisc);
    }
    boxes->addStretch(1);
    sizes->addLayout(boxes);
    sizes->addWidget(lbl_Free);
    bottom->addLayout(sizes, 1);
    if (WithCurrent) {
        lbl_Current = named(new QLabel(panel), "lbl_Current");
        lbl_Current->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        bottom->addWidget(lbl_Current, 0, Qt::AlignRight | Qt::AlignBottom);
    }
    return panel;
}

void TMainWindowBase::BuildListNote(QWidget *List)
{
    pnl_Note = named(new QWidget(List), "pnl_Note");
    lbl_Note = named(new QLabel(pnl_Note), "lbl_Note");
    lbl_Note->setCursor(Qt::PointingHandCursor);
    lbl_Note->setAlignment(Qt::AlignCenter);
    QFont font = lbl_Note->font();
    font.setUnderline(true);
    lbl_Note->setFont(font);
    QPalette grey = lbl_Note->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    lbl_Note->setPalette(grey);
    auto *noteLayout = new QHBoxLayout(pnl_Note);
    noteLayout->setContentsMargins(4, 2, 4, 2);
    noteLayout->addWidget(lbl_Note);
    lbl_Note->installEventFilter(this);
}

void TMainWindowBase::CentreListNote(QWidget *List)
{
    if (!pnl_Note || !List)
        return;
    pnl_Note->adjustSize();
    pnl_Note->move(List->width() / 2 - pnl_Note->width() / 2, List->height() / 2 - pnl_Note->height() / 2);
}

std::optional<VisualStyle::StyleInfo> TMainWindowBase::ApplyThemeWithNote(const QString &Name)
{
    auto style = ApplyBurnWindowTheme(Name, ToolbarButtons(), {lbl_Total, lbl_Free});
    if (!style || !lbl_Note)
        return style;
    lbl_Note->setAutoFillBackground(true);
    QPalette note = lbl_Note->palette();
    note.setColor(QPalette::Window, style->window);
    lbl_Note->setPalette(note);
    return style;
}
