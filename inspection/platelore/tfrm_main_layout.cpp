// The window's controls and where they sit. The base's burning controls
// (tool bar, compilation and job views) have no place here and stay hidden.
#include "inspection/platelore/tfrm_main.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/drives/discfacts.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "platform/uiseam.h"
#include "common/style/named.h"

namespace {

// A read-only report list without headers.
QTreeWidget *reportList(QWidget *owner, const char *name, int columns)
{
    // Headers are hidden, whole rows are selected, nothing can be edited, and the last column
    // takes the remaining width.
    auto *list = named(new QTreeWidget(owner), name);
    list->setColumnCount(columns);
    list->setHeaderHidden(true);
    // The rows are flat, so no space is kept for expand arrows.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

void Tfrm_Main::BuildWindow()
{
    // The speed label and box join the base's top row after a 12-pixel gap, and cb_WriteSpeed is
    // moved under pnl_Top.
    lbl_Write = named(new QLabel(pnl_Top), "lbl_Write");
    cb_WriteSpeed->setParent(pnl_Top);
    // Keeps the box at least five characters wide so speed entries are not cut off.
    cb_WriteSpeed->setMinimumContentsLength(5);
    // With the box as buddy, a mnemonic in the translated label text moves focus to the speed box.
    lbl_Write->setBuddy(cb_WriteSpeed);
    TopRow->addSpacing(12);
    TopRow->addWidget(lbl_Write);
    TopRow->addWidget(cb_WriteSpeed);

    // Pages and buttons share one column, added to the base's ClientColumn with stretch 1 so it
    // takes the height the base's other rows leave.
    auto *client = named(new QWidget(centralWidget()), "pnl_Pages");
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(8);
    ClientColumn->addWidget(client, 1);

    pc_Main = named(new QTabWidget(client), "pc_Main");
    tab_Disc = named(new QWidget(pc_Main), "tab_Disc");
    tab_Drive = named(new QWidget(pc_Main), "tab_Drive");
    tab_Summary = named(new QWidget(pc_Main), "tab_Summary");
    // The tabs start without text; TranslateMainForm captions each one, finding it by indexOf.
    pc_Main->addTab(tab_Disc, QString());
    pc_Main->addTab(tab_Drive, QString());
    pc_Main->addTab(tab_Summary, QString());
    // BuildDiscPage also makes the tree images, so png_16 and png_32 are filled before
    // FormCreate's ChooseImages points ImageList at one of them.
    BuildDiscPage();
    BuildDrivePage();
    mem_Summary = named(new QPlainTextEdit(tab_Summary), "mem_Summary");
    mem_Summary->setReadOnly(true);
    // No wrapping and a permanent vertical bar keep each summary line on a single row.
    mem_Summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem_Summary->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *summary = new QVBoxLayout(tab_Summary);
    summary->setContentsMargins(4, 4, 4, 4);
    summary->addWidget(mem_Summary);
    column->addWidget(pc_Main, 1);

    pnl_Bottom = named(new QWidget(client), "pnl_Bottom");
    auto *bottom = new QHBoxLayout(pnl_Bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    btn_Refresh = named(new QPushButton(pnl_Bottom), "btn_Refresh");
    btn_Copy = named(new QPushButton(pnl_Bottom), "btn_Copy");
    btn_Close = named(new QPushButton(pnl_Bottom), "btn_Close");
    bottom->addWidget(btn_Refresh);
    bottom->addStretch(1);
    bottom->addWidget(btn_Copy);
    bottom->addWidget(btn_Close);
    column->addWidget(pnl_Bottom);

    // Each handler goes through Seam::guarded, and F5 reaches the same Refresh handler as the
    // button.
    connect(btn_Refresh, &QPushButton::clicked, this, Seam::guarded(this, &Tfrm_Main::btn_RefreshClick));
    connect(btn_Copy, &QPushButton::clicked, this, Seam::guarded(this, &Tfrm_Main::btn_CopyClick));
    connect(btn_Close, &QPushButton::clicked, this, Seam::guarded(this, &Tfrm_Main::btn_CloseClick));
    auto *refresh = named(new QAction(this), "act_Refresh");
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QAction::triggered, this, Seam::guarded(this, &Tfrm_Main::btn_RefreshClick));
    // Added to the window so the shortcut fires while any child widget has focus.
    addAction(refresh);
    addAction(Help2);

    // A fixed window that can only be minimised: the pages are laid out
    // for this size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Minimum and maximum size both become 600 by 560, so the frame cannot be dragged to another
    // size either.
    setFixedSize(600, 560);
}

void Tfrm_Main::BuildDiscPage()
{
    auto *page = new QVBoxLayout(tab_Disc);
    page->setContentsMargins(4, 4, 4, 4);
    Splitter2 = named(new QSplitter(Qt::Vertical, tab_Disc), "Splitter2");
    // Neither part can shrink to zero, so StartUp's setSizes with 0 for the info panel leaves it
    // at pnl_Info's minimum of 120 pixels.
    Splitter2->setChildrenCollapsible(false);
    page->addWidget(Splitter2);

    pnl_Info = named(new QWidget(Splitter2), "pnl_Info");
    pnl_Info->setMinimumHeight(120);
    auto *info = new QHBoxLayout(pnl_Info);
    info->setContentsMargins(0, 0, 0, 0);
    lw_Info = reportList(pnl_Info, "lw_Info", 2);
    // The first column is 100 pixels wide and the last stretches over the rest.
    lw_Info->setColumnWidth(0, 100);
    lw_Info->setFrameShape(QFrame::NoFrame);
    prg_Data->setParent(pnl_Info);
    // The gauge is a fixed 110-pixel square with a 30-pixel inner size and no text, and its done
    // part ranges between white and a fixed colour.
    prg_Data->setInnerSize(30);
    prg_Data->setShowText(false);
    prg_Data->setColorDoneMin(Qt::white);
    prg_Data->setColorDoneMax(ColorValue::toColor(12232193));
    prg_Data->setFixedSize(110, 110);
    info->addWidget(lw_Info, 1);
    // The list takes all the stretch; the gauge keeps its size on the right, centred vertically.
    info->addWidget(prg_Data, 0, Qt::AlignVCenter);

    tv_Disc = named(new QTreeWidget(Splitter2), "tv_Disc");
    tv_Disc->setHeaderHidden(true);
    tv_Disc->setRootIsDecorated(false);
    // Top-level items get no decoration, but each child level still indents 27 pixels.
    tv_Disc->setIndentation(27);
    tv_Disc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Splitter2->addWidget(pnl_Info);
    Splitter2->addWidget(tv_Disc);
    // Extra height goes to the tree at index 1, not to the info panel.
    Splitter2->setStretchFactor(1, 1);

    // Both image sets are made for the window's device pixel ratio, so either size suits the
    // screen's pixel density.
    const qreal ratio = devicePixelRatioF();
    png_16 = DiscTreeImages(16, ratio);
    png_32 = DiscTreeImages(32, ratio);
}

void Tfrm_Main::BuildDrivePage()
{
    auto *page = new QHBoxLayout(tab_Drive);
    page->setContentsMargins(4, 4, 4, 4);
    auto *split = named(new QSplitter(Qt::Horizontal, tab_Drive), "Splitter1");
    page->addWidget(split);
    lw_DriveInfo = reportList(split, "lw_DriveInfo", 2);
    // The facts list's first column is 150 pixels wide; the second stretches to the list's edge.
    lw_DriveInfo->setColumnWidth(0, 150);
    lw_ReadWrite = reportList(split, "lw_ReadWrite", 3);
    lw_ReadWrite->setColumnWidth(0, 90);
    // Column 0 stays at 90 pixels while columns 1 and 2 share the rest equally. Last-section
    // stretching is off so it cannot override these modes, and with no horizontal bar all three
    // columns always fit.
    lw_ReadWrite->header()->setStretchLastSection(false);
    lw_ReadWrite->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    lw_ReadWrite->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lw_ReadWrite->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    lw_ReadWrite->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    split->addWidget(lw_DriveInfo);
    split->addWidget(lw_ReadWrite);
    // The two lists start at 300 and 270 pixels; the splitter scales these in proportion when its
    // own width differs.
    split->setSizes({300, 270});
}
