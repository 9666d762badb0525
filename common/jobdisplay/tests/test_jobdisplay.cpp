// The job display: log colours, progress refresh, speed and remaining time,
// the final caption, cancel and the menu switch; and a paced burn of a small
// project on a virtual recorder watched on the process panel.
#include "drivesfixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/speedformat.h"
#include "common/jobroad/tjobroad.h"
#include "common/settings/colorvalue.h"
#include "common/style/visualstyle.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "platform/uiseamscript.h"

using namespace drivestest;

namespace {

const QString Saved = QStringLiteral("Data Disc - Corvanth");

quint32 lastLineColor(const QTextEdit *log)
{
    const QTextBlock b = log->document()->lastBlock();
    return ColorValue::fromColor(b.begin().fragment().charFormat().foreground().color());
}

// The numbers `pattern` captures from the texts it matches, which must rise
// from the first to the last, never fall, and stay at or below `most`.
QList<int> risingNumbers(const QStringList &texts, const QRegularExpression &pattern, int most)
{
    QList<int> numbers;
    for (const QString &text : texts) {
        const auto m = pattern.match(text);
        if (m.hasMatch())
            numbers << m.captured(1).toInt();
    }
    const std::string shown = texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(numbers.isEmpty()) << shown;
    if (numbers.isEmpty())
        return numbers;
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << shown;
    EXPECT_LT(numbers.first(), numbers.last()) << "no rise shown: " << shown;
    EXPECT_LE(numbers.last(), most) << shown;
    return numbers;
}

} // namespace

class JobDisplayTest : public DrivesFixture
{
public:
    void SetUp() override
    {
        DrivesFixture::SetUp();
        addDrive('E');
        EngineWindow &w = window();
        w.str_Writing = QStringLiteral("Writing to disc...");
        w.str_OF = QStringLiteral("of");
        w.str_Written = QStringLiteral("MB written");
        w.str_KBS = QStringLiteral("KB/s");
        w.str_Closing = QStringLiteral("Closing track");
        w.str_Cancelling = QStringLiteral("Cancelling");
        w.Job.str_SavedCaption = Saved;
        w.setWindowTitle(Saved);
    }
};

TEST_F(JobDisplayTest, LogColoursPlainAndDark)
{
    EngineWindow &w = window();
    struct Case
    {
        quint32 passed, plain, dark;
    };
    const QColor buttonText = w.btn_Burn->palette().color(QPalette::ButtonText);
    const std::vector<Case> cases = {
        {ColorValue::Black, ColorValue::Black, ColorValue::fromColor(buttonText)},
        {ColorValue::Blue, ColorValue::Blue, 0xE4A262},
        {ColorValue::Green, ColorValue::Green, 0x82DD37},
        {ColorValue::Red, ColorValue::Red, 0x6161E4},
        {0x800000, 0x800000, 0x800000},
    };
    for (const Case &c : cases) {
        w.AddToLog(QStringLiteral("line"), c.passed);
        EXPECT_EQ(lastLineColor(w.mem_MainLog), c.plain) << std::hex << c.passed;
    }
    VisualStyle::setLogBackground(w.mem_MainLog, QColor(0x2B, 0x30, 0x3B));
    for (const Case &c : cases) {
        w.AddToLog(QStringLiteral("line"), c.passed);
        EXPECT_EQ(lastLineColor(w.mem_MainLog), c.dark) << std::hex << c.passed;
    }
}

TEST_F(JobDisplayTest, LogLinesArePlainText)
{
    EngineWindow &w = window();
    const QStringList lines = {QStringLiteral("(Error 3) Cannot add file /src/a<b>x.txt"), QString(),
                               QStringLiteral("<b>bold?</b> &amp; <i>"), QStringLiteral("last")};
    for (const QString &line : lines)
        w.AddToLog(line, ColorValue::Red);
    EXPECT_EQ(w.mem_MainLog->toPlainText(), lines.join(QLatin1Char('\n')));
    EXPECT_EQ(lastLineColor(w.mem_MainLog), ColorValue::Red);
}

// A log line runs no pending event: no step of a job is entered again
// under a line it writes (a Cancel served there, the burn's end).
TEST_F(JobDisplayTest, ALogLineRunsNoPendingEvent)
{
    EngineWindow &w = window();
    bool ran = false;
    QTimer::singleShot(0, &w, [&ran] { ran = true; });
    w.AddToLog(QStringLiteral("a line"), 0);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000)) << "the window's own loop runs it";
}

TEST_F(JobDisplayTest, UpdateProgressRoundsAndIgnoresValuesOutOfRange)
{
    EngineWindow &w = window();
    w.prg_Win7 = new TWin7TaskProgressBar(&w);
    w.Job.dbl_ImageSize = 300.0 * 1048576;
    w.Job.dbl_BytesWritten = 100.0 * 1048576;
    w.Job.sng_Percent = 32.5f; // halves go to the even neighbour
    w.Job.sng_DeviceBuffer = 77.5f;
    w.UpdateProgress();
    EXPECT_EQ(w.prg_Disc->value(), 32);
    EXPECT_EQ(w.pnl_Action->text(), QStringLiteral("Writing to disc... 32%"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("32% ") + Saved);
    EXPECT_EQ(w.prg_Win7->Progress(), 32);
    EXPECT_EQ(w.prg_Buffer->value(), 78);
    EXPECT_EQ(w.lbl_UsageValue->text(), QStringLiteral("78%"));
    EXPECT_EQ(w.lbl_Written->text(), QStringLiteral("100 of 300 MB written"));

    // Out of range: bars, texts and caption stay; more written than the
    // total leaves the written line.
    w.Job.sng_Percent = 101.0f;
    w.Job.sng_DeviceBuffer = -3.0f;
    w.Job.dbl_BytesWritten = 301.0 * 1048576;
    w.UpdateProgress();
    EXPECT_EQ(w.prg_Disc->value(), 32);
    EXPECT_EQ(w.pnl_Action->text(), QStringLiteral("Writing to disc... 32%"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("32% ") + Saved);
    EXPECT_EQ(w.prg_Buffer->value(), 78);
    EXPECT_EQ(w.lbl_Written->text(), QStringLiteral("100 of 300 MB written"));
}

TEST_F(JobDisplayTest, SpeedAndRemainingTime)
{
    EngineWindow &w = window();
    w.Job.int_DisplaySpeedUnit = 150;
    w.Job.str_SpeedText = QStringLiteral("seed");
    w.lbl_TimeRemainingValue->setText(QStringLiteral("..."));

    // Below the mark nothing counts.
    w.Job.dbl_BytesWritten = 9999999;
    w.tmr_MainTimer();
    EXPECT_EQ(w.Job.int_SpeedTicks, 0);

    // Exactly at the mark: no bytes beyond it, the remaining time stays.
    w.Job.dbl_BytesWritten = SpeedFormat::MeasureMark;
    w.Job.dbl_ImageSize = 50000000;
    w.tmr_MainTimer();
    EXPECT_EQ(w.Job.int_SpeedTicks, 1);
    EXPECT_EQ(w.lbl_TimeRemainingValue->text(), QStringLiteral("..."));

    // 10 MiB beyond the mark after ten ticks, 20 MiB beyond it in total:
    // 29.5 ticks for all, 19 s left. The ticks give no speed: a busy window
    // delays them (the road measures the average from the burn's bytes).
    w.Job.int_SpeedTicks = 9;
    w.Job.dbl_BytesWritten = SpeedFormat::MeasureMark + 10 * 1048576.0;
    w.Job.dbl_ImageSize = SpeedFormat::MeasureMark + 20 * 1048576.0;
    w.tmr_MainTimer();
    EXPECT_EQ(w.Job.int_SpeedTicks, 10);
    EXPECT_EQ(w.lbl_TimeRemainingValue->text(), QStringLiteral("00:00:19"));
    EXPECT_EQ(w.Job.str_SpeedText, QStringLiteral("seed"));

    EXPECT_EQ(SpeedFormat::SpeedText(1024, 150, QStringLiteral("KB/s")), QStringLiteral("6.8x (1024 KB/s)"));
    EXPECT_EQ(SpeedFormat::SpeedText(4495.0 * 4, 4495, QStringLiteral("KB/s")), QStringLiteral("4x (17980 KB/s)"));
    EXPECT_EQ(SpeedFormat::ClockText(3600 * 25 + 61), QStringLiteral("01:01:01"));
}

TEST_F(JobDisplayTest, CancelAsksAndAborts)
{
    EngineWindow &w = window();
    w.btn_Cancel->setEnabled(true);
    w.tmr_Main->start();
    w.tmr_Progress->start();
    Seam::Script::expectMessage(QStringLiteral("If you stop this disc burn now, your disc will not be readable.\n\n"
                                               "Are you sure you want to cancel?"),
                                QMessageBox::No);
    QTest::mouseClick(w.btn_Cancel, Qt::LeftButton);
    EXPECT_TRUE(w.btn_Cancel->isEnabled());
    EXPECT_TRUE(w.tmr_Main->isActive());
    EXPECT_EQ(Seam::Script::messages().back().icon, QMessageBox::Warning);

    Seam::Script::expectMessage(QStringLiteral("Are you sure"), QMessageBox::Yes);
    QTest::mouseClick(w.btn_Cancel, Qt::LeftButton);
    EXPECT_FALSE(w.btn_Cancel->isEnabled());
    EXPECT_FALSE(w.tmr_Main->isActive());
    EXPECT_FALSE(w.tmr_Progress->isActive());
    EXPECT_EQ(w.prg_Disc->value(), 100);
    EXPECT_EQ(w.pnl_Action->text(), QStringLiteral("Writing to disc... 100%"));
    EXPECT_EQ(w.lbl_TimeRemainingValue->text(), QStringLiteral("..."));
    EXPECT_TRUE(w.mem_MainLog->document()->lastBlock().text().endsWith(QStringLiteral("] Cancelling")));
    EXPECT_EQ(lastLineColor(w.mem_MainLog), ColorValue::Red);
}

TEST_F(JobDisplayTest, EnableMenusSwitchesMenusAndToolbar)
{
    EngineWindow &w = window();
    w.pnl_Toolbar->show();
    w.show();
    w.EnableMenus(false);
    for (QMenu *m : {w.Compilation1, w.Edit1, w.Recorder1, w.Help1})
        EXPECT_FALSE(m->menuAction()->isEnabled());
    EXPECT_FALSE(w.pnl_Toolbar->isVisible());
    w.EnableMenus(true);
    for (QMenu *m : {w.Compilation1, w.Edit1, w.Recorder1, w.Help1})
        EXPECT_TRUE(m->menuAction()->isEnabled());
    EXPECT_TRUE(w.pnl_Toolbar->isVisible());
}

TEST_F(JobDisplayTest, GaugeColourChoice)
{
    EngineWindow &w = window();
    const quint32 before = w.od_Color.Color;
    Seam::Script::answerColorDialog(QStringLiteral("od_Color"), QColor());
    w.prg_DataClick();
    EXPECT_EQ(w.od_Color.Color, before);
    Seam::Script::answerColorDialog(QStringLiteral("od_Color"), QColor(0x12, 0x34, 0x56));
    w.prg_DataClick();
    EXPECT_EQ(w.od_Color.Color, 0x563412u);
}

namespace {

// The least a program adds to the job road: no disc questions, one file as
// the project.
class PacedRoad : public TJobRoad
{
public:
    PacedRoad(TMainWindowBase &window, QString file)
        : TJobRoad(window, {})
        , m_file(std::move(file))
    {
    }

protected:
    bool ApplyJobOptions() override { return true; }
    bool PreBurnCheck() override { return true; }
    QString HeaderLine() override { return QStringLiteral("DVD-R, ISO 9660"); }
    BuildFailure BuildProject() override
    {
        TFoxBurnerSDK &sdk = *Burner();
        sdk.SetProjectType(ptData);
        sdk.Options().VolumeLabel = QStringLiteral("PACED");
        sdk.AddFile(m_file, QStringLiteral("\\"), QStringLiteral("PAYLOAD.BIN"));
        sdk.Prepare();
        if (sdk.LastError() != 0)
            return {sdk.LastErrorText(), sdk.LastErrorText()};
        return {};
    }
    QString FirstProgressLine(double) override { return QStringLiteral("1 file"); }

private:
    QString m_file;
};

} // namespace

// A paced burn of a small project through the job road, watched on the
// process panel.
TEST_F(JobDisplayTest, PacedBurnDrivesTheProcessPanel)
{
    insert(MediumState::blank(mtcDVD_R));
    FaultPlan paced;
    paced.writeRateKBps = 6000;
    setFaults(paced);
    EngineWindow &w = window();
    TFoxBurnerSDK &sdk = *w.sdk_Burner;
    w.Settings.Eject = false;
    w.Settings.bool_SaveLog = false;
    PacedRoad road(w, makeFile(QStringLiteral("payload.bin"), 24 << 20));

    QString burnDone = QStringLiteral("none");
    QObject::connect(&sdk, &TFoxBurnerSDK::OnBurnDone, &w, [&](QObject *, const QString &e) { burnDone = e; });
    w.Job.int_DisplaySpeedUnit = 1385;
    QElapsedTimer whole;
    whole.start();
    road.StartJob();
    ASSERT_TRUE(QTest::qWaitFor([&] { return road.State() == JobMachine::State::Writing; }, 30000))
        << w.mem_MainLog->toPlainText().toStdString();

    // Whatever the panel shows is read right after each refresh, so a busy
    // machine that delays the refreshes loses none of what was shown.
    QStringList actions, remaining, written, captions;
    const auto record = [&] {
        actions << w.pnl_Action->text();
        remaining << w.lbl_TimeRemainingValue->text();
        written << w.lbl_Written->text();
        if (captions.isEmpty() || captions.last() != w.windowTitle())
            captions << w.windowTitle();
    };
    QObject::connect(w.tmr_Progress, &QTimer::timeout, &w, record);
    QObject::connect(w.tmr_Main, &QTimer::timeout, &w, record);
    EXPECT_TRUE(QTest::qWaitFor([&] { return burnDone != QStringLiteral("none"); }, 120000));
    const double seconds = whole.elapsed() / 1000.0;
    w.thr_Burn->Wait();
    ASSERT_EQ(burnDone, QString());

    // Real progress was shown on the way, rising and never going back.
    static const QRegularExpression action(QStringLiteral("^Writing to disc\\.\\.\\. ([0-9]+)%$"));
    risingNumbers(actions, action, 100);
    static const QRegularExpression clockText(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    int times = 0;
    for (const QString &r : remaining)
        if (clockText.match(r).hasMatch())
            ++times;
    EXPECT_GE(times, 1) << "no remaining time shown";
    // Every amount shown is one of the 24 MB, counted up; before the first
    // progress after the start line the counters stand at their reset.
    QStringList amounts;
    for (const QString &text : written) {
        if (!text.isEmpty() && !(amounts.isEmpty() && text == QStringLiteral("0 of 0 MB written")))
            amounts << text;
    }
    static const QRegularExpression amount(QStringLiteral("^([0-9]+) of 24 MB written$"));
    EXPECT_EQ(risingNumbers(amounts, amount, 24).size(), amounts.size()) << amounts.join(QLatin1Char('|')).toStdString();
    EXPECT_GE(w.Job.int_SpeedTicks, 1);

    // The finalize event: closing line, and the final caption that stays.
    // The closing line comes before the outcome, and the outcome is what the
    // action line keeps: the end of the burn may arrive while the finalize
    // event is still being handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !road.JobRunning() || road.State() == JobMachine::State::EndingCopy; }, 30000))
        << "the copy did not reach its end";
    // The average speed is the bytes written over the time they took: no
    // less than the 24 MB over the whole job as this test saw it (the
    // writing lies within it, however slow a busy machine made it), and
    // about the paced rate at most, give or take how late the window heard
    // of the first and the last bytes; in KB/s and in multiples of the
    // medium's unit.
    static const QRegularExpression speed(QStringLiteral("^([0-9]+(\\.[0-9])?)x \\(([0-9]+) KB/s\\)$"));
    const auto m = speed.match(w.Job.str_SpeedText);
    ASSERT_TRUE(m.hasMatch()) << w.Job.str_SpeedText.toStdString();
    const int rate = m.captured(3).toInt();
    EXPECT_GE(rate, int(24 * 1024 / seconds)) << "over " << seconds << " s";
    EXPECT_LT(rate, 6000 * 2);
    EXPECT_NEAR(m.captured(1).toDouble(), rate / 1385.0, 0.051);
    const QString text = w.mem_MainLog->toPlainText();
    const qsizetype closing = text.indexOf(QStringLiteral("] Closing track"));
    EXPECT_GE(closing, 0);
    EXPECT_GT(text.indexOf(QStringLiteral("Burn process completed successfully")), closing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.pnl_Action->text() == QStringLiteral("Process completed successfully"); }, 30000))
        << w.pnl_Action->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.windowTitle() == QStringLiteral("100% ") + Saved; }, 30000))
        << w.windowTitle().toStdString();
    EXPECT_FALSE(w.tmr_Main->isActive());
    EXPECT_FALSE(w.tmr_Progress->isActive());
    EXPECT_EQ(w.prg_Buffer->value(), 0);
    EXPECT_TRUE(w.lbl_Written->text().isEmpty());
    ASSERT_GE(captions.size(), 3);
    EXPECT_TRUE(captions.first().endsWith(Saved));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !road.JobRunning(); }, 30000)) << "the job did not end";
}
