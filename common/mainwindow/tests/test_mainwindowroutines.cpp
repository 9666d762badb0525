// Shared main-window routines: the global main window, the close plumbing,
// the start timer, the sort arrow, the clipboard file list and the log
// colours.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QMimeData>
#include <QStyleOptionHeader>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include "common/mainwindow/commandlinepath.h"
#include "common/mainwindow/sortarrow.h"
#include "common/mainwindow/tests/testwindow.h"
#include "common/style/visualstyle.h"
#include "platform/conversionerror.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;

// A relative command-line path names the file of the folder the program
// was started in, whatever folder later reads what was made of it.
TEST(MainWindowBase, CommandLinePathsAreMadeAbsoluteFromTheStartFolder)
{
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    const QString here = QDir::currentPath();
    const struct {
        QString given, expected;
    } cases[] = {
        {QString(), QString()},
        {u"/abs/./x//"_s, u"/abs/./x//"_s},
        {u"data/photos"_s, here + u"/data/photos"_s},
        {u"./data/../photos/"_s, here + u"/photos/"_s},
        {u"photos//"_s, here + u"/photos//"_s},
        {u"photos/*"_s, here + u"/photos/*"_s},
        {u"templist.tmp"_s, here + u"/templist.tmp"_s},
        {u"."_s, here},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLinePath(c.given), c.expected) << c.given.toStdString();
    QDir::setCurrent(before);
}

TEST(MainWindowBase, IsReachableThroughFrmMainWhileItLives)
{
    {
        TestWindow w;
        EXPECT_EQ(frm_Main, &w);
        EXPECT_EQ(w.findChild<QTimer *>(u"tmr_Start"_s)->interval(), 10);
        EXPECT_EQ(w.findChild<QTimer *>(u"tmr_Main"_s)->interval(), 1000);
        EXPECT_EQ(w.findChild<QTimer *>(u"tmr_Progress"_s)->interval(), 100);
        for (QTimer *timer : w.findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    }
    EXPECT_EQ(frm_Main, nullptr);
}

TEST(MainWindowBase, CloseFreesTheWindow)
{
    QPointer<TestWindow> w = new TestWindow;
    w->show();
    w->Exit1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

namespace {

// A start-up during which the window is asked to close (a stop, served
// while it lets events in, as the add does) and that then runs a loop of its
// own, as a dialog of the start-up does.
class ClosingStartUp : public TestWindow
{
public:
    QPointer<QWidget> *window = nullptr;
    bool *aliveAfterLoop = nullptr;
    void StartUp() override
    {
        ++startUps;
        QTimer::singleShot(0, this, [this] { close(); });
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        *aliveAfterLoop = !window->isNull();
    }
};

} // namespace

// The window is never freed under a routine of its own that runs a loop:
// a close asked for in the start-up comes once the start-up has returned.
TEST(MainWindowBase, ACloseDuringTheStartUpWaitsForIt)
{
    QPointer<QWidget> window;
    bool aliveAfterLoop = false;
    auto *w = new ClosingStartUp;
    window = w;
    w->window = &window;
    w->aliveAfterLoop = &aliveAfterLoop;
    w->show();
    // As a program's first show starts it.
    w->tmr_Start->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000)) << "the close never came";
    EXPECT_TRUE(aliveAfterLoop) << "freed while its start-up ran";
}

namespace {

// The arrow the header would draw for a column: what the style is told.
QStyleOptionHeader::SortIndicator drawnArrow(QTreeWidget &list, int column)
{
    struct Probe : QHeaderView
    {
        using QHeaderView::initStyleOptionForIndex;
    };
    QStyleOptionHeader option;
    const auto init = &Probe::initStyleOptionForIndex;
    (list.header()->*init)(&option, column);
    return option.sortIndicator;
}

} // namespace

TEST(MainWindowBase, SortArrowMarksExactlyOneColumn)
{
    QTreeWidget list;
    list.setColumnCount(5);
    SetSortArrow(&list, 3, true);
    SetSortArrow(&list, 1, false);
    EXPECT_TRUE(list.header()->isSortIndicatorShown());
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(drawnArrow(list, column), column == 1 ? QStyleOptionHeader::SortUp : QStyleOptionHeader::None);
    SetSortArrow(&list, 4, true);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(drawnArrow(list, column), column == 4 ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None);
}

TEST(MainWindowBase, ClipboardFileListIsAppendedWithWholeNames)
{
    TestWindow w;
    QStringList list{u"kept"_s};
    QGuiApplication::clipboard()->setText(u"just text"_s);
    EXPECT_EQ(w.GetClipboardFiles(list), QStringList{u"kept"_s}) << "no file list: unchanged";

    const QString longName = u"/tmp/"_s + QString(300, u'n') + u".iso"_s;
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(u"/tmp/a b.txt"_s), QUrl::fromLocalFile(longName)});
    QGuiApplication::clipboard()->setMimeData(data);
    w.GetClipboardFiles(list);
    EXPECT_EQ(list, (QStringList{u"kept"_s, u"/tmp/a b.txt"_s, longName}));
}

TEST(MainWindowBase, LogUsesLighterColoursOnADarkBackground)
{
    TestWindow w;
    auto colourOfLastLine = [&] {
        QTextCursor cursor(w.mem_MainLog->document()->lastBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        return cursor.charFormat().foreground().color();
    };
    w.AddToLog(u"failed"_s, 0x0000FF);
    EXPECT_EQ(colourOfLastLine(), QColor(255, 0, 0));
    VisualStyle::setLogBackground(w.mem_MainLog, QColor(0x20, 0x20, 0x20));
    w.AddToLog(u"failed"_s, 0x0000FF);
    EXPECT_EQ(colourOfLastLine(), QColor(228, 97, 97));
    w.AddToLog(u"done"_s, 0x008000);
    EXPECT_EQ(colourOfLastLine(), QColor(55, 221, 130));
    w.AddToLog(u"other"_s, 0x00123456);
    EXPECT_EQ(colourOfLastLine(), QColor(0x56, 0x34, 0x12)) << "other colours are kept";
    EXPECT_EQ(w.mem_MainLog->document()->blockCount(), 4);
}

namespace {

// A program whose start-up meets a settings value that is not a number.
class FailingStartWindow : public TestWindow
{
public:
    void StartUp() override
    {
        ++startUps;
        StrToInt(u"12x"_s);
    }
};

} // namespace

// An error inside a handler ends that handler with an error box; the window
// stays and goes on working.
TEST(MainWindowBase, ErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    Seam::Script::expectMessage(u"'12x' is not a valid integer value"_s, QMessageBox::Ok);
    FailingStartWindow w;
    w.show();
    w.tmr_Start->start();
    // QTRY_* only returns from the test when it fails: the wait asserts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.startUps == 1; }, 5000));
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_EQ(Seam::Script::messages()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.tmr_Start->isActive()) << "the start timer still ran only once";

    // The window still closes normally afterwards.
    w.Exit1->trigger();
    EXPECT_FALSE(w.isVisible());
}
