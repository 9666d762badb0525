// The controls of a compilation program's window and where they sit: the
// tool bar, the compilation view, the process view and the menus. What one
// program adds (drives, the read-back choice, the Recorder menu) comes from
// its hooks.
#include "datacompiler/compilationwindow/tcompilationwindow.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "common/mainwindow/sortarrow.h"
#include "common/mainwindow/timagelist.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "platform/uiseam.h"
#include "common/style/named.h"

namespace {

// Width and height in pixels of each toolbar button except Burn, which takes only this height.
constexpr int ToolButtonSide = 36;

QFrame *separator(QWidget *parent)
{
    return TCompilationWindow::ToolbarSeparator(parent);
}

QAction *item(QObject *owner, const char *name, const QKeySequence &shortcut = {})
{
    return TCompilationWindow::MenuItem(owner, name, shortcut);
}

} // namespace

// A 1 by 26 frame; auto-fill must be on, or the Window colour set in its palette is not painted.
QFrame *TCompilationWindow::ToolbarSeparator(QWidget *parent)
{
    // One pixel wide, colour value 15066597.
    auto *line = new QFrame(parent);
    line->setFixedSize(1, 26);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, ColorValue::toColor(15066597));
    line->setPalette(pal);
    return line;
}

// The new action belongs to owner. Its object name comes from the Latin-1 name, and the default
// empty shortcut means none.
QAction *TCompilationWindow::MenuItem(QObject *owner, const char *name, const QKeySequence &shortcut)
{
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

void TCompilationWindow::BuildCompilationForm()
{
    // The column layout comes first because the builders below place their widgets in it.
    LayOutClientColumn();

    BuildToolbar();
    BuildProjectView();
    BuildProcessView();
    BuildMenus();
    BuildImageLists();
    BindCompilationControls();

    // These connections come after BuildMenus, which creates Options1, AddFiles1 and AddFiles2;
    // Options is reached from the menu and the toolbar button, and Add Files from both menu items.
    connect(Options1, &QAction::triggered, this, Seam::guarded(this, &TCompilationWindow::Options1Click));
    connect(btn_options, &QToolButton::clicked, this, Seam::guarded(this, &TCompilationWindow::Options1Click));
    connect(AddFiles1, &QAction::triggered, this, Seam::guarded(this, &TCompilationWindow::btn_AddClick));
    connect(AddFiles2, &QAction::triggered, this, Seam::guarded(this, &TCompilationWindow::btn_AddClick));
}

void TCompilationWindow::FormCreate()
{
    BeginFormCreate();

    // The totals start at zero before any list is loaded into the window.
    lbl_Current->clear();
    Job.int_Copy = 0;
    Totals.int_TotalSize = 0;
    Totals.int_TotalFolders = 0;
    Totals.int_TotalFiles = 0;

    // Above 150 dots per inch the buttons take the large images.
    SetToolbarImages(ToolbarImagesFor(ScreenDpi(), 0));
    // Design size; the settings may change it.
    setMinimumSize(408, 320);
    resize(880, 680);
    // Loaded after the design size is set, so saved settings replace it.
    LoadWindowSettings();
    // The base fits and centres it on its screen when it is first shown.
}

void TCompilationWindow::FormCloseQuery(bool &CanClose)
{
    // CanClose stays false on every early return, so the window stays open.
    CanClose = false;
    if (!JobAllowsClose())
        return;
    // Asked when the compilation holds anything, wherever it is; a save
    // that does not happen keeps the window open.
    if (ParamExit != QStringLiteral("-X") && !bool_Stopping && Settings.bool_Confirm && !ConfirmSaveCompilation())
        return;
    // Other programs of the suite share the temporary folder: only the files
    // this window made there go.
    TempFiles.deleteAll();
    // The taskbar progress object is deleted and its pointer cleared before the settings are saved
    // and the close is allowed.
    delete prg_Win7;
    prg_Win7 = nullptr;
    SaveWindowSettings();
    CanClose = true;
}

void TCompilationWindow::FillDiscSizes(int first, int count)
{
    str_Files1 = GetLangString(QStringLiteral("v8.0"), QStringLiteral("files"), QStringLiteral("files"));
    const QStringList sizes = StandardDiscSizes();
    // Keeps the first row inside the list: with 5 sizes, a first of 7 becomes 4. A count that runs
    // past the end yields only the sizes that exist.
    m_firstDiscRow = std::clamp(first, 0, int(sizes.size()) - 1);
    cb_Disc->clear();
    cb_Disc->addItems(sizes.mid(m_firstDiscRow, count));
}

void TCompilationWindow::ShowEmptyView()
{
    lbl_Current->clear();
    // Builds, for example, "Size on disc: 0 MB (Files 0, Folders 0)" from the loaded language
    // strings.
    lbl_Total->setText(GetLangString(QStringLiteral("v11.1"), QStringLiteral("SizeonDisc"), QStringLiteral("Size on disc:"))
                       + QStringLiteral(" 0 ") + str_MB + QStringLiteral(" (") + str_Files + QStringLiteral(" 0, ")
                       + str_Folders + QStringLiteral(" 0)"));
    lbl_Free->clear();
    SetSortArrow(lw_Files, 0, false);
    // Puts the sort arrow back on column 0 and lays out the top boxes and buttons again.
    FormResize();
}

void TCompilationWindow::BuildToolbar()
{
    pnl_Toolbar->setFixedHeight(ToolbarHeight);
    btn_NewFolder = named(new QToolButton(pnl_Toolbar), "btn_NewFolder");
    btn_Properties = named(new QToolButton(pnl_Toolbar), "btn_Properties");
    for (QToolButton *button : {btn_NewFolder, btn_Properties})
        button->setAutoRaise(true);
    // Properties and Remove start disabled.
    btn_Properties->setEnabled(false);
    btn_Remove->setEnabled(false);

    auto *row = new QHBoxLayout(pnl_Toolbar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(3);
    row->addWidget(btn_Burn);
    row->addWidget(btn_options);
    row->addWidget(separator(pnl_Toolbar));
    row->addWidget(btn_Add);
    row->addWidget(btn_Paste);
    row->addWidget(separator(pnl_Toolbar));
    row->addWidget(btn_NewFolder);
    row->addWidget(btn_Properties);
    row->addWidget(separator(pnl_Toolbar));
    row->addWidget(btn_Remove);
    // The program's extra buttons go after Remove and before the stretch, which pushes the whole
    // row to the left.
    AddToolbarExtras(row);
    row->addStretch(1);

    // Sizes are set after the layout holds every button, extras included, since ToolbarButtons may
    // list them.
    btn_Burn->setFixedHeight(ToolButtonSide);
    for (QToolButton *button : ToolbarButtons()) {
        if (button != btn_Burn)
            button->setFixedSize(ToolButtonSide, ToolButtonSide);
    }
}

void TCompilationWindow::BuildProjectView()
{
    auto *column = new QVBoxLayout(pnl_Project);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *line = new QFrame(pnl_Project);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    column->addWidget(line);

    // pnl_Top's two boxes are placed by FormResize.
    pnl_Top = named(new QWidget(pnl_Project), "pnl_Top");
    pnl_Top->setFixedHeight(39);
    txt_DiscName = named(new QLineEdit(pnl_Top), "txt_DiscName");
    txt_DiscName->setAlignment(Qt::AlignCenter);
    // Its position is fixed; FormResize takes its left edge as the margin for cb_Path.
    txt_DiscName->setGeometry(8, 8, 160, 23);
    cb_Path = named(new QComboBox(pnl_Top), "cb_Path");
    column->addWidget(pnl_Top);

    lw_Files->setColumnCount(4);
    lw_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lw_Files->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No in-place editing, so names change only through Rename and its checks.
    lw_Files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lw_Files->setDragEnabled(true);
    lw_Files->setContextMenuPolicy(Qt::CustomContextMenu);
    lw_Files->header()->setSectionsClickable(true);
    lw_Files->header()->setStretchLastSection(false);
    const int widths[] = {360, 140, 200, 140};
    for (int i = 0; i < 4; ++i)
        lw_Files->setColumnWidth(i, widths[i]);
    // Drops are taken on the viewport, the part of the list that holds the rows.
    drop_List->setTarget(lw_Files->viewport());
    column->addWidget(lw_Files, 1);

    // The note floats over the empty list; FormResize centres it.
    BuildListNote(lw_Files);

    cb_FS->setMinimumWidth(77);
    cb_FS->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Panel2 = BuildSizePanel(pnl_Project, "Panel2", 12232193, cb_FS, true);
    column->addWidget(Panel2);
}

void TCompilationWindow::BuildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    Burn1 = item(this, "Burn1", QKeySequence(Qt::CTRL | Qt::Key_B));
    New1 = item(this, "New1", QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = item(this, "Open1", QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1 = item(this, "Save1", QKeySequence(Qt::CTRL | Qt::Key_S));
    Options1 = item(this, "Options1", QKeySequence(Qt::Key_F10));
    Compilation1->addAction(Burn1);
    Compilation1->addSeparator();
    Compilation1->addActions({New1, Open1, Save1});
    Compilation1->addSeparator();
    Compilation1->addAction(Options1);
    Compilation1->addSeparator();
    Compilation1->addActions({ReturntoWelcomeScreen1, Exit1});

    AddFiles2 = item(this, "AddFiles2", QKeySequence(Qt::CTRL | Qt::Key_D));
    Paste1 = item(this, "Paste1", QKeySequence(Qt::CTRL | Qt::Key_V));
    SelectAll1 = item(this, "SelectAll1", QKeySequence(Qt::CTRL | Qt::Key_A));
    NewFolder1 = item(this, "NewFolder1", QKeySequence(Qt::Key_Insert));
    Rename1 = item(this, "Rename1", QKeySequence(Qt::Key_F2));
    Properties1 = item(this, "Properties1", QKeySequence(Qt::Key_F4));
    Remove1 = item(this, "Remove1", QKeySequence(Qt::Key_Delete));
    Edit1->addActions({AddFiles2, Paste1});
    Edit1->addSeparator();
    Edit1->addAction(SelectAll1);
    Edit1->addSeparator();
    Edit1->addActions({NewFolder1, Rename1, Properties1});
    Edit1->addSeparator();
    Edit1->addAction(Remove1);

    Help1->addAction(Help2);
    Help1->addSeparator();
    Help1->addAction(About1);

    MainMenu1->addMenu(Compilation1);
    MainMenu1->addMenu(Edit1);
    // The program's own menus sit between Edit and Help.
    for (QMenu *menu : ProgramMenus())
        MainMenu1->addMenu(menu);
    MainMenu1->addMenu(Help1);

    // The context menu's shortcuts are shown only; the main menu's items
    // carry the working ones.
    mnu_Popup = named(new QMenu(this), "mnu_Popup");
    AddFiles1 = item(mnu_Popup, "AddFiles1", QKeySequence(Qt::CTRL | Qt::Key_D));
    Paste2 = item(mnu_Popup, "Paste2", QKeySequence(Qt::CTRL | Qt::Key_V));
    SelectAll2 = item(mnu_Popup, "SelectAll2", QKeySequence(Qt::CTRL | Qt::Key_A));
    NewFolder2 = item(mnu_Popup, "NewFolder2", QKeySequence(Qt::Key_Insert));
    Rename2 = item(mnu_Popup, "Rename2", QKeySequence(Qt::Key_F2));
    Properties2 = item(mnu_Popup, "Properties2", QKeySequence(Qt::Key_F4));
    Remove2 = item(mnu_Popup, "Remove2", QKeySequence(Qt::Key_Delete));
    mnu_Popup->addActions({AddFiles1, Paste2});
    mnu_Popup->addSeparator();
    mnu_Popup->addAction(SelectAll2);
    mnu_Popup->addSeparator();
    mnu_Popup->addActions({NewFolder2, Rename2, Properties2});
    mnu_Popup->addSeparator();
    mnu_Popup->addAction(Remove2);
    // With WidgetShortcut the popup's keys work only while that menu has focus, so they never fire
    // alongside the main menu's.
    for (QAction *action : mnu_Popup->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    connect(lw_Files, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnu_Popup->popup(lw_Files->viewport()->mapToGlobal(at)); });
}

QList<QToolButton *> TCompilationWindow::ToolbarButtons() const
{
    // The seven standard buttons; BuildToolbar sizes each of these.
    return {btn_Burn, btn_options, btn_Add, btn_Paste, btn_NewFolder, btn_Properties, btn_Remove};
}

void TCompilationWindow::FormResize()
{
    // Resize can happen before BuildProjectView has made pnl_Top, and then nothing is placed.
    if (!pnl_Top)
        return;
    const int left = txt_DiscName->x();
    // cb_Path starts one margin right of the disc-name box and fills the panel up to one margin
    // from its edge: with a margin of 8, a box width of 160 and a panel of 600, it starts at 176
    // and is 416 wide.
    cb_Path->setGeometry(txt_DiscName->width() + 2 * left, txt_DiscName->y(),
                         std::max(0, pnl_Top->width() - 3 * left - txt_DiscName->width()), txt_DiscName->height());

    CentreListNote(lw_Files);

    // Cancel is centred, and Advance takes the same place.
    btn_Cancel->move(width() / 2 - btn_Cancel->width() / 2, 4);
    btn_Advance->move(btn_Cancel->x(), 4);
}
