// The data disc window: start, texts, layout and close.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "common/lang/language.h"
#include "datacompiler/ledgerine/tests/ledgerinefixture.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;

namespace {

// findChild searches all descendants by object name and returns null when none of that type
// matches.
template <typename T>
T *child(QObject &window, const QString &name)
{
    return window.findChild<T *>(name);
}

} // namespace

TEST_F(LedgerineWindowTest, StartsWithEveryControlNamedAndEnglishTexts)
{
    Tfrm_Main &w = start();
    // The global frm_Main points at the started window.
    EXPECT_EQ(frm_Main, &w);
    EXPECT_EQ(w.windowTitle(), u"Data Disc - Corvanth"_s);

    // Widgets only; the timers and drop_List below are not widgets, so a QWidget lookup would
    // return null for them and they are checked as QObject.
    const char *const controls[] = {
        "pnl_Toolbar", "btn_Burn", "btn_options", "btn_Add", "btn_Paste", "btn_NewFolder", "btn_Properties",
        "btn_Remove", "cb_Drive", "cb_WriteSpeed", "btn_Info", "btn_Erase", "pnl_Project", "pnl_Top",
        "txt_DiscName", "cb_Path", "lw_Files", "pnl_Note", "lbl_Note", "Panel2", "prg_Data", "lbl_Total",
        "cb_Disc", "cb_FS", "lbl_Free", "lbl_Current", "pnl_Process", "pnl_Action", "mem_MainLog",
        "lbl_DiscProgress", "lbl_Written", "prg_Disc", "lbl_Buffer", "lbl_UsageValue", "prg_Buffer",
        "lbl_TimeElapsed", "lbl_TimeElapsedValue", "lbl_TimeRemaining", "lbl_TimeRemainingValue", "pnl_Options",
        "chk_Verify", "lbl_Verify", "chk_ShutDown", "lbl_Shutdown", "btn_Cancel", "btn_Advance", "lw_ToDo",
        "MainMenu1", "Compilation1", "Edit1", "Recorder1", "Help1", "mnu_Popup"};
    for (const char *name : controls)
        EXPECT_NE(child<QWidget>(w, QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"tmr_Start", "tmr_Main", "tmr_Progress", "tmr_100", "tmr_Elapsed", "tmr_WriteDone",
                             "tmr_Verify", "drop_List"})
        EXPECT_NE(child<QObject>(w, QString::fromLatin1(name)), nullptr) << name;

    // The project view is shown, the process view waits for a job.
    EXPECT_TRUE(w.pnl_Project->isVisible());
    // No job has run yet, and nothing is selected in the list, so Properties and Remove stay
    // disabled.
    EXPECT_FALSE(w.pnl_Process->isVisible());
    EXPECT_FALSE(w.btn_Properties->isEnabled());
    EXPECT_FALSE(w.btn_Remove->isEnabled());
    EXPECT_FALSE(w.tmr_Start->isActive()) << "the start timer runs once";
    // Fixed widths set when the window is built, not taken from the layout.
    EXPECT_EQ(w.cb_Drive->width(), 208);
    EXPECT_EQ(w.cb_WriteSpeed->width(), 60);
    EXPECT_EQ(w.txt_DiscName->width(), 160);

    // Texts without a language file: the English defaults with their shortcuts.
    EXPECT_EQ(w.btn_options->toolTip(), u"Options (F10)"_s);
    EXPECT_EQ(w.btn_Burn->toolTip(), u"Burn (Ctrl+B)"_s);
    EXPECT_EQ(w.btn_Burn->text(), u"Burn"_s);
    EXPECT_EQ(w.btn_Erase->toolTip(), u"Erase disc (Ctrl+Del)"_s);
    EXPECT_EQ(w.lbl_Buffer->text(), u"Buffer:"_s);
    EXPECT_EQ(w.lbl_Note->text(), u"Click here to add files"_s);
    EXPECT_EQ(w.AddFiles1->text(), u"Add files..."_s);
    EXPECT_EQ(w.AddFiles2->text(), u"Add files"_s);
    EXPECT_EQ(w.Closesession1->text(), u"Close session"_s);
    EXPECT_EQ(w.Compilation1->title(), u"Compilation"_s);
    EXPECT_EQ(w.lw_Files->headerItem()->text(3), u"Modified"_s);
    // Zero size and counts, since the start compilation is empty.
    EXPECT_EQ(w.lbl_Total->text(), u"Size on disc: 0 MB (Files: 0, Folders: 0)"_s);
    // The new compilation made at start draws the meter: a DVD, nothing used.
    EXPECT_EQ(w.lbl_Free->text(), u"Free space: 4,488 MB"_s);
    EXPECT_TRUE(w.lbl_Current->text().isEmpty());
    EXPECT_EQ(w.str_Written, u"MB written"_s);
    EXPECT_EQ(w.str_Checked, u"files checked"_s);
    EXPECT_EQ(w.str_Files1, u"files"_s);

    // Seven disc sizes in a fixed order; index 1, the DVD, is chosen because of the blank DVD-R in
    // the default drive.
    const QStringList discs = {u"CD 700MB"_s,        u"DVD 4.7GB"_s,      u"DVD DL 8.5GB"_s,    u"Blu-ray 25GB"_s,
                               u"Blu-ray DL 50GB"_s, u"Blu-ray XL 100GB"_s, u"Blu-ray XL 128GB"_s};
    ASSERT_EQ(w.cb_Disc->count(), discs.size());
    for (int i = 0; i < discs.size(); ++i)
        EXPECT_EQ(w.cb_Disc->itemText(i), discs[i]);
    EXPECT_EQ(w.cb_Disc->currentIndex(), 1);
    EXPECT_TRUE(w.cb_FS->isVisible());
    // The third file system entry combines ISO and UDF.
    EXPECT_EQ(w.cb_FS->itemText(2), u"ISO+UDF"_s);

    // The list shows the up arrow on its first column.
    EXPECT_TRUE(w.lw_Files->header()->isSortIndicatorShown());
    EXPECT_EQ(w.lw_Files->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(w.lw_Files->header()->sortIndicatorOrder(), Qt::DescendingOrder) << "Qt draws this as the up arrow";
}

TEST_F(LedgerineWindowTest, MenusCarryTheirShortcuts)
{
    Tfrm_Main &w = start();
    // AddFiles1 and AddFiles2 both carry Ctrl+D, Remove1 and Remove2 both Del.
    const std::pair<const char *, QKeySequence> shortcuts[] = {
        {"Burn1", QKeySequence(u"Ctrl+B"_s)},
        {"New1", QKeySequence(u"Ctrl+N"_s)},
        {"Open1", QKeySequence(u"Ctrl+O"_s)},
        {"Save1", QKeySequence(u"Ctrl+S"_s)},
        {"Options1", QKeySequence(u"F10"_s)},
        {"ReturntoWelcomeScreen1", QKeySequence(u"Alt+Backspace"_s)},
        {"AddFiles2", QKeySequence(u"Ctrl+D"_s)},
        {"Paste1", QKeySequence(u"Ctrl+V"_s)},
        {"SelectAll1", QKeySequence(u"Ctrl+A"_s)},
        {"NewFolder1", QKeySequence(u"Ins"_s)},
        {"Rename1", QKeySequence(u"F2"_s)},
        {"Properties1", QKeySequence(u"F4"_s)},
        {"Remove1", QKeySequence(u"Del"_s)},
        {"Platelore1", QKeySequence(u"F5"_s)},
        {"EjectDisc1", QKeySequence(u"Ctrl+E"_s)},
        {"EraseDisc1", QKeySequence(u"Ctrl+Del"_s)},
        {"Help2", QKeySequence(u"F1"_s)},
        {"AddFiles1", QKeySequence(u"Ctrl+D"_s)},
        {"Remove2", QKeySequence(u"Del"_s)},
    };
    for (const auto &[name, keys] : shortcuts) {
        auto *action = child<QAction>(w, QString::fromLatin1(name));
        // ASSERT ends the test here, so a missing action is never dereferenced.
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut(), keys) << name;
    }
    // Four top menus, Compilation first and Help last; Exit closes the Compilation menu and Close
    // session the Recorder menu.
    const QList<QAction *> top = w.MainMenu1->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->menu(), w.Compilation1);
    EXPECT_EQ(top[3]->menu(), w.Help1);
    EXPECT_EQ(w.Compilation1->actions().last(), w.Exit1);
    EXPECT_EQ(w.Recorder1->actions().last(), w.Closesession1);
}

TEST_F(LedgerineWindowTest, TranslatesFromACyrillicLanguageFile)
{
    // The file names code page 1251 and is written in that code page, so the Cyrillic texts come
    // out right only when the window decodes the file with the page it names.
    QString text = uR"([Language]
Codepage=1251
[v2.3.0]
Burn=Записать
[v3.0]
Ledgerine=Диск с данными
Edit=Правка
[MENUS]
compilation = Проект
Paste=
[Strings]
Files=Файлы:
)"_s;
    QStringEncoder cp1251("windows-1251");
    // The encoder is invalid when the Qt build lacks the codec, and the test cannot go on without
    // it.
    ASSERT_TRUE(cp1251.isValid());
    QByteArray bytes = cp1251.encode(text);
    // hasError would mean a character outside the code page, which would spoil the expected texts.
    ASSERT_FALSE(cp1251.hasError());
    programFile(u"russian.lng"_s, bytes);

    Tfrm_Main &w = start();
    // No setting names the file; the window found it in the program folder.
    EXPECT_EQ(w.str_LangFile, program.filePath(u"russian.lng"_s));
    EXPECT_EQ(w.int_CodePage, 1251);
    EXPECT_EQ(w.windowTitle(), u"Диск с данными - Corvanth"_s);
    EXPECT_EQ(w.btn_Burn->text(), u"Записать"_s);
    EXPECT_EQ(w.Burn1->text(), u"Записать"_s);
    EXPECT_EQ(w.Edit1->title(), u"Правка"_s);
    // Names in another letter case and blanks around "=" are found.
    EXPECT_EQ(w.Compilation1->title(), u"Проект"_s);
    // A key present with an empty value gives the empty text, suffix kept.
    EXPECT_EQ(w.Paste1->text(), QString());
    // The empty text still gets the space and the shortcut suffix.
    EXPECT_EQ(w.btn_Paste->toolTip(), u" (Ctrl+V)"_s);
    // Only the Files word inside the total label is replaced; Folders is not in the file and stays
    // English.
    EXPECT_EQ(w.lbl_Total->text(), u"Size on disc: 0 MB (Файлы: 0, Folders: 0)"_s);
    // Everything the file lacks stays English.
    EXPECT_EQ(w.btn_options->toolTip(), u"Options (F10)"_s);
}

TEST_F(LedgerineWindowTest, BootCompilationShowsBootCaptionAndCdSize)
{
    Tfrm_Main &w = create();
    // Set between create() and start(), so the show already treats the compilation as a boot disc.
    w.CompilationType = u"BOOT"_s;
    start();
    EXPECT_EQ(w.windowTitle(), u"Boot Disc - Corvanth"_s);
    // Shown with CD; the new compilation then takes the size of the medium
    // in the drive, the default drive's blank DVD-R.
    EXPECT_EQ(w.cb_Disc->currentIndex(), 1);
    EXPECT_FALSE(w.cb_FS->isVisible());
}

TEST_F(LedgerineWindowTest, ResizeKeepsPathBoxNoteAndCancelInPlace)
{
    Tfrm_Main &w = start();
    // Taken before the resize, so the wait below can tell the new layout from the old one.
    const int topBefore = w.pnl_Top->width(), listBefore = w.lw_Files->height();
    w.resize(1000, 700);
    // The disc name's left margin is the unit of the top row: with left 8, the name 160 wide and
    // the panel 984, the path box starts at 160 + 16 = 176 and is 984 - 24 - 160 = 800 wide, so
    // three margins, the name and the box fill the panel.
    const int left = w.txt_DiscName->x();
    // The panels take the new size when the layouts have run and the note
    // follows the list's own resize: wait for the places, not for a time.
    auto placed = [&] {
        return w.pnl_Top->width() > topBefore && w.lw_Files->height() > listBefore
               && w.cb_Path->width() == w.pnl_Top->width() - 3 * left - w.txt_DiscName->width()
               && qAbs(w.pnl_Note->geometry().center().y() - w.lw_Files->height() / 2) <= 1
               && w.btn_Cancel->x() == w.width() / 2 - w.btn_Cancel->width() / 2;
    };
    // Waits up to 20 seconds for all four places together.
    EXPECT_TRUE(QTest::qWaitFor(placed, 20000));
    EXPECT_EQ(w.cb_Path->x(), w.txt_DiscName->width() + 2 * left);
    EXPECT_EQ(w.cb_Path->width(), w.pnl_Top->width() - 3 * left - w.txt_DiscName->width());
    EXPECT_NEAR(w.pnl_Note->geometry().center().x(), w.lw_Files->width() / 2, 1);
    EXPECT_NEAR(w.pnl_Note->geometry().center().y(), w.lw_Files->height() / 2, 1);
    EXPECT_EQ(w.btn_Cancel->x(), w.width() / 2 - w.btn_Cancel->width() / 2);
    // Advance sits right at Cancel's place, both centred in the window.
    EXPECT_EQ(w.btn_Advance->x(), w.btn_Cancel->x());
}

// The close question: asked only when the compilation holds items (wherever
// they are, not only in the folder shown), the Confirm setting is on and no
// exit flag was given.
TEST_F(LedgerineWindowTest, CloseAsksToSaveOnlyWhenTheCompilationHoldsItems)
{
    struct Case
    {
        const char *name;
        QStringList rows;
        QString exitFlag;
        bool confirm;
        bool asked;
    };
    // Only the cases with items, Confirm on and no exit flag expect the question.
    const Case cases[] = {
        {"empty compilation", {}, QString(), true, false},
        {"an empty folder shown, a file elsewhere", {u"Empty/"_s, u"a.txt"_s}, QString(), true, true},
        {"one file", {u"a.txt"_s}, QString(), true, true},
        {"exit flag", {u"a.txt"_s}, u"-X"_s, true, false},
        {"Confirm off", {u"a.txt"_s}, QString(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No file keeps Confirm at its default, which asks.
        writeSettings(c.confirm ? QByteArray() : QByteArray("[Corvanth]\nConfirm=0\n"));
        Tfrm_Main &w = create();
        // Set before start(), as the close reads it.
        w.ParamExit = c.exitFlag;
        start();
        for (const QString &row : c.rows) {
            NewItem item;
            // A trailing slash marks a folder; the name is stored without it.
            item.name = row.endsWith(u'/') ? row.chopped(1) : row;
            if (row.endsWith(u'/'))
                w.xml_Compilation.appendFolder(w.RootElement, item);
            else
                w.xml_Compilation.appendFile(w.RootElement, item);
        }
        // With two rows the list shows the empty folder, so the file at the root is out of sight
        // while the question is still expected.
        w.FillList(c.rows.size() > 1 ? u"\\Empty"_s : u"\\"_s);
        if (c.asked)
            Seam::Script::expectMessage(u"Do you want to save your compilation?"_s, QMessageBox::No);
        w.close();
        EXPECT_TRUE(closedAndFreed());
        EXPECT_EQ(Seam::Script::messages().size(), c.asked ? 1u : 0u);
        // Clears the scripted answers and shown messages, so the count above holds for each case
        // alone.
        Seam::Script::reset();
        LetDriveDialogsRun();
    }
}

TEST_F(LedgerineWindowTest, CancelInTheSaveQuestionKeepsTheWindowOpen)
{
    Tfrm_Main &w = start();
    w.xml_Compilation.appendFile(w.RootElement, NewItem{u"a.txt"_s, QString(), false, 0, QString()});
    Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::Cancel);
    w.close();
    // Cancel refuses the close, so the window is neither closed nor freed.
    EXPECT_FALSE(closedAndFreed());
    EXPECT_TRUE(w.isVisible());
    // The settings are written only by a close that goes through.
    EXPECT_TRUE(settingsBytes().isEmpty()) << "a refused close saves nothing";
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    const auto &box = Seam::Script::messages().front();
    EXPECT_EQ(box.title, u"Corvanth"_s);
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

// Yes without a saved list is no answer to leave on: the window stays.
TEST_F(LedgerineWindowTest, YesThenCancelledSaveDialogKeepsTheWindowOpen)
{
    Tfrm_Main &w = start();
    w.xml_Compilation.appendFile(w.RootElement, NewItem{u"a.txt"_s, QString(), false, 0, QString()});
    Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::Yes);
    // An empty answer cancels the save dialog.
    Seam::Script::answerFileDialog(u"dlg_SaveFileList"_s, {});
    w.close();
    EXPECT_FALSE(closedAndFreed());
    EXPECT_TRUE(w.isVisible());
}

// Other programs share the temporary folder; closing removes only what this
// window registered there.
TEST_F(LedgerineWindowTest, CloseDeletesOnlyItsOwnTemporaryFiles)
{
    Tfrm_Main &w = start();
    const QString temp = AppFolders::tempFolder();
    ASSERT_TRUE(QDir(temp).exists()) << "showing the window creates the temporary folder";
    auto touch = [](const QString &path) {
        QFile f(path);
        // An ASSERT inside the lambda returns only from the lambda, not from the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(temp + u"ours.mpg"_s);
    touch(temp + u"theirs.mpg"_s);
    // A link to a path that does not exist: QFile::exists follows links and would report it
    // missing even if the link stayed, so the check below asks for the link itself.
    ASSERT_TRUE(QFile::link(u"/nonexistent/long/source"_s, temp + u"ourlink"_s));
    w.TempFiles.add(temp + u"ours.mpg"_s);
    w.TempFiles.add(temp + u"ourlink"_s);
    w.close();
    ASSERT_TRUE(closedAndFreed());
    EXPECT_FALSE(QFile::exists(temp + u"ours.mpg"_s));
    EXPECT_FALSE(QFileInfo(temp + u"ourlink"_s).isSymLink());
    // Not registered with TempFiles, so the close leaves it.
    EXPECT_TRUE(QFile::exists(temp + u"theirs.mpg"_s));
    // Only the files go; the shared folder stays.
    EXPECT_TRUE(QDir(temp).exists());
}
