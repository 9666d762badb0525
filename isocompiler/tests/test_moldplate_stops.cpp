// A stop asked for by the system while the ISO maker's window waits on its
// user: every dialog and question closes unanswered, whatever its buttons
// say, then the window, and no image is written.
#include <QDirIterator>
#include <QToolButton>
#include <QTreeWidget>

#include "common/drives/tests/stopwithpromptopen.h"
#include "common/options/tfrm_options.h"
#include "datacompiler/tests/compilationsteps.h"
#include "isocompiler/tests/moldplatefixture.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;

namespace {

class MoldplateStops : public MoldplateTest
{
protected:
    void SetUp() override
    {
        MoldplateTest::SetUp();
        if (HasFatalFailure())
            return;
        writeSettings("[Corvanth]\nSaveLog=0\nConfirm=1\n");
    }

    void add(Tfrm_Main &w, const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths << TestFiles::makeFile(source.filePath(name), 4096, 'z');
        CompilationSteps::Add(w, paths);
    }

    // Every file below the source and target folders: what the program
    // may have written there.
    QStringList files() const
    {
        QStringList out;
        for (const QString &folder : {source.path(), target.path()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                out << it.next();
        }
        out.sort();
        return out;
    }
};

} // namespace

// The options and the boot image's file dialog opened from them, the
// about, add, adding (held at its overwrite question), properties and name
// dialogs, the size gauge's colour dialog, the file list's file dialogs, the add dialog and the image's
// file dialog of the Make, and the question to save the compilation at the
// close.
TEST_F(MoldplateStops, AStopClosesEveryDialogAndThenTheWindow)
{
    struct Case
    {
        const char *what;
        // The dialog is run for real until it is closed; a message box when
        // empty, `box` a part of its text; a file or colour dialog when
        // `file` is set.
        QString dialog, box, file;
        std::function<void(Tfrm_Main &)> setUp;
        std::function<void(Tfrm_Main &)> open;
    };
    const auto twoFiles = [this](Tfrm_Main &w) { add(w, {u"a.txt"_s, u"b.txt"_s}); };
    const auto make = [](Tfrm_Main &w) { w.btn_Burn->click(); };
    const Case cases[] = {
        {"the options", u"frm_Options"_s, {}, {}, {}, [](Tfrm_Main &w) { w.Options1Click(); }},
        {"the boot image's file dialog in the options", {}, {}, u"dlg_BootImage"_s,
         [](Tfrm_Main &) {
             Seam::Script::runDialog(u"frm_Options"_s, [](QDialog &d) {
                 QTimer::singleShot(0, &d, [&d] { static_cast<Tfrm_Options &>(d).btn_BrowseClick(); });
             });
         },
         [](Tfrm_Main &w) { w.Options1Click(); }},
        {"the about dialog", u"frm_About"_s, {}, {}, {}, [](Tfrm_Main &w) { w.About1Click(); }},
        {"the add dialog", u"frm_Add"_s, {}, {}, {}, [](Tfrm_Main &w) { w.btn_AddClick(); }},
        {"the adding dialog at its overwrite question", {}, u"already exists"_s, {},
         [&](Tfrm_Main &w) {
             twoFiles(w);
             Seam::Script::runDialog(u"frm_Adding"_s);
         },
         [this](Tfrm_Main &w) {
             w.drop_List->Files = {source.filePath(u"a.txt"_s)};
             w.AddFiles(nullptr);
         }},
        {"a file's properties", u"frm_Properties"_s, {}, {}, twoFiles,
         [](Tfrm_Main &w) {
             CompilationSteps::Select(w, {u"a.txt"_s});
             w.Properties1Click();
         }},
        {"the properties of two files", u"frm_MultiProperties"_s, {}, {}, twoFiles,
         [](Tfrm_Main &w) {
             CompilationSteps::Select(w, {u"a.txt"_s, u"b.txt"_s});
             w.Properties1Click();
         }},
        {"the name of a new folder", u"frm_Input"_s, {}, {}, {}, [](Tfrm_Main &w) { w.btn_NewFolderClick(); }},
        {"the colour dialog of the size gauge", {}, {}, u"od_Color"_s, {}, [](Tfrm_Main &w) { w.prg_DataClick(); }},
        {"the file list's open dialog", {}, {}, u"dlg_LoadFileList"_s, {},
         [](Tfrm_Main &w) { w.LoadFileList1Click(); }},
        {"the file list's save dialog", {}, {}, u"dlg_SaveFileList"_s, twoFiles,
         [](Tfrm_Main &w) { w.SaveFileList1Click(); }},
        {"the add dialog of a Make without files", u"frm_Add"_s, {}, {}, {}, make},
        {"the image's file dialog of a Make", {}, {}, u"dlg_Save"_s, twoFiles, make},
        {"the question to save the compilation at the close", {}, u"save your compilation"_s, {}, twoFiles,
         [](Tfrm_Main &w) { w.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seam::Script::reset();
        Tfrm_Main &w = start();
        if (c.setUp)
            c.setUp(w);
        const QStringList filesBefore = files();
        const auto shown = StopWithPromptOpen::LeaveOpen({c.dialog, c.box, c.file});
        const StopWithPromptOpen::Outcome stop = StopWithPromptOpen::Run(
            shown, [&w] { w.MakeRoad->Stop(); }, [&] { c.open(w); });
        StopWithPromptOpen::ExpectAllClosed(stop, window);
        // No image, no part of one, no list.
        EXPECT_EQ(files(), filesBefore);
    }
}

// A stop as the Make's Prepare dialog opens ends the job as a cancel
// before the image is begun, and the window closes.
TEST_F(MoldplateStops, AStopUnderThePrepareDialogCancelsTheMake)
{
    Tfrm_Main &w = start();
    add(w, {u"a.txt"_s, u"b.txt"_s});
    const QString image = target.filePath(u"out.iso"_s);
    Seam::Script::answerFileDialog(u"dlg_Save"_s, {image});
    bool stopped = false;
    Seam::Script::runDialog(u"frm_Prepare"_s, [&](QDialog &) {
        stopped = true;
        w.MakeRoad->Stop();
    });
    w.btn_Burn->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 30000)) << "the Prepare dialog never opened";
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 30000)) << "the window stayed";
    const QString text = QString::fromUtf8(logFile());
    EXPECT_EQ(text.count(u"Operation cancelled by user"_s), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(u"completed successfully"_s)) << text.toStdString();
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_FALSE(QFile::exists(image + u".part"_s));
}
