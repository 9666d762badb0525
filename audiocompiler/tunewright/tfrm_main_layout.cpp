// The audio CD window's controls, menus and where they sit.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "audiocompiler/tracklist/trackrow.h"
#include "common/mainwindow/timagelist.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/style/named.h"

namespace {

// The glyph of each tool-bar button, in the order of ToolbarButtons(): burn,
// options, add, paste, CD-Text, up, down, remove, disc information, erase.
constexpr int Glyphs[] = {0, 1, 2, 3, 5, 9, 10, 6, 7, 8};

QAction *item(QObject *owner, const char *name, const QKeySequence &shortcut = {})
{
    auto *action = named(new QAction(owner), name);
    action->setShortcut(shortcut);
    return action;
}

QWidget *separator(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ColorValue::toColor(15066597));
    line->setPalette(palette);
    return line;
}

} // namespace

void Tfrm_Main::BuildToolbar()
{
    btn_Edit = named(new QToolButton(pnl_Toolbar), "btn_Edit");
    btn_Up = named(new QToolButton(pnl_Toolbar), "btn_Up");
    btn_Down = named(new QToolButton(pnl_Toolbar), "btn_Down");
    for (QToolButton *button : {btn_Edit, btn_Up, btn_Down}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::TabFocus);
    }
    auto *row = new QHBoxLayout(pnl_Toolbar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(3);
    const QList<QList<QWidget *>> groups{{btn_Burn, btn_options},
                                         {btn_Add, btn_Paste},
                                         {btn_Edit, btn_Up, btn_Down},
                                         {btn_Remove},
                                         {cb_Drive, cb_WriteSpeed},
                                         {btn_Info, btn_Erase}};
    for (const QList<QWidget *> &group : groups) {
        if (&group != &groups.front())
            row->addWidget(separator(pnl_Toolbar));
        for (QWidget *w : group)
            row->addWidget(w);
    }
    row->addStretch(1);
    cb_Drive->setFixedWidth(208);
    cb_WriteSpeed->setFixedWidth(60);
    for (QToolButton *button : {btn_Remove, btn_Up, btn_Down})
        button->setEnabled(false);

    BuildImageLists();
    SetToolbarImages(png_24);
}

QList<QToolButton *> Tfrm_Main::ToolbarButtons() const
{
    return {btn_Burn, btn_options, btn_Add, btn_Paste, btn_Edit, btn_Up, btn_Down, btn_Remove, btn_Info, btn_Erase};
}

int Tfrm_Main::ToolbarGlyph(int button) const
{
    return Glyphs[button];
}

void Tfrm_Main::BuildProjectView()
{
    auto *column = new QVBoxLayout(pnl_Project);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    TrackRow::SetUpList(*lw_Files);
    lw_Files->setDragDropMode(QAbstractItemView::InternalMove);
    lw_Files->setDragEnabled(true);
    lw_Files->setAcceptDrops(true);
    lw_Files->setContextMenuPolicy(Qt::CustomContextMenu);
    lw_Files->header()->setSectionsClickable(true);
    lw_Files->header()->setSortIndicatorShown(false);
    lw_Files->viewport()->installEventFilter(this);
    lw_Files->installEventFilter(this);
    column->addWidget(lw_Files, 1);
    drop_List->setTarget(lw_Files->viewport());

    // The note floats over the empty list; FormResize centres it.
    BuildListNote(lw_Files);
    Memo1 = named(new QPlainTextEdit(pnl_Project), "Memo1");
    Memo1->hide();

    cb_FS->hide();
    pnl_Bottom = BuildSizePanel(pnl_Project, "pnl_Bottom", 12232193, nullptr, true);
    column->addWidget(pnl_Bottom);
}

void Tfrm_Main::BuildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Burn1 = item(this, "Burn1", QKeySequence(Qt::CTRL | Qt::Key_B));
    New1 = item(this, "New1", QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = item(this, "Open1", QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1 = item(this, "Save1", QKeySequence(Qt::CTRL | Qt::Key_S));
    Options1 = item(this, "Options1", QKeySequence(Qt::Key_F10));
    Compilation1->addActions({Burn1, New1});
    Compilation1->addSeparator();
    Compilation1->addActions({Open1, Save1});
    Compilation1->addSeparator();
    Compilation1->addAction(Options1);
    Compilation1->addSeparator();
    Compilation1->addActions({ReturntoWelcomeScreen1, Exit1});

    AddTracks2 = item(this, "AddTracks2", QKeySequence(Qt::CTRL | Qt::Key_D));
    Paste1 = item(this, "Paste1", QKeySequence(Qt::CTRL | Qt::Key_V));
    SelectAll1 = item(this, "SelectAll1", QKeySequence(Qt::CTRL | Qt::Key_A));
    CDText1 = item(this, "CDText1", QKeySequence(Qt::Key_F2));
    TrackUp1 = item(this, "TrackUp1", QKeySequence(Qt::CTRL | Qt::Key_Up));
    TrackDown1 = item(this, "TrackDown1", QKeySequence(Qt::CTRL | Qt::Key_Down));
    Properties1 = item(this, "Properties1", QKeySequence(Qt::Key_F4));
    Copytracklisttoclipboard1 = item(this, "Copytracklisttoclipboard1", QKeySequence(Qt::CTRL | Qt::Key_C));
    Play1 = item(this, "Play1", QKeySequence(Qt::Key_F9));
    Stop1 = item(this, "Stop1", QKeySequence(Qt::Key_F8));
    Remove1 = item(this, "Remove1", QKeySequence(Qt::Key_Delete));
    Edit1->addActions({AddTracks2, Paste1, SelectAll1});
    Edit1->addSeparator();
    Edit1->addActions({CDText1, TrackUp1, TrackDown1, Properties1});
    Edit1->addSeparator();
    Edit1->addAction(Copytracklisttoclipboard1);
    Edit1->addSeparator();
    Edit1->addActions({Play1, Stop1});
    Edit1->addSeparator();
    Edit1->addAction(Remove1);

    Platelore1 = item(this, "Platelore1", QKeySequence(Qt::Key_F5));
    EjectDisc1 = item(this, "EjectDisc1", QKeySequence(Qt::CTRL | Qt::Key_E));
    Refresh1 = item(this, "Refresh1");
    EraseDisc1 = item(this, "EraseDisc1", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Recorder1->addActions({Platelore1, EjectDisc1, Refresh1, EraseDisc1});

    Help1->addAction(Help2);
    Help1->addSeparator();
    Help1->addAction(About1);
    for (QMenu *menu : {Compilation1, Edit1, Recorder1, Help1})
        MainMenu1->addMenu(menu);

    // The track list's popup menu: its own entries, the same commands.
    mnu_Popup = named(new QMenu(this), "mnu_Popup");
    AddTracks1 = item(mnu_Popup, "AddTracks1");
    Paste2 = item(mnu_Popup, "Paste2");
    SelectAll2 = item(mnu_Popup, "SelectAll2");
    CDText2 = item(mnu_Popup, "CDText2");
    MoveUp2 = item(mnu_Popup, "MoveUp2");
    MoveDown2 = item(mnu_Popup, "MoveDown2");
    Properties2 = item(mnu_Popup, "Properties2");
    Play2 = item(mnu_Popup, "Play2");
    Stop2 = item(mnu_Popup, "Stop2");
    Remove2 = item(mnu_Popup, "Remove2");
    mnu_Popup->addActions({AddTracks1, Paste2});
    mnu_Popup->addSeparator();
    mnu_Popup->addAction(SelectAll2);
    mnu_Popup->addSeparator();
    mnu_Popup->addActions({CDText2, MoveUp2, MoveDown2, Properties2});
    mnu_Popup->addSeparator();
    mnu_Popup->addActions({Play2, Stop2});
    mnu_Popup->addSeparator();
    mnu_Popup->addAction(Remove2);
}
