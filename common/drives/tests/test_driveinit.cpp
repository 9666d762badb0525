// Drive initialisation at start-up and its failure report, against folders
// of virtual recorders.
#include "drivesfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>

#include "common/drives/runform.h"
#include "common/drives/tfrm_init.h"
#include "common/drives/tfrm_initfix.h"
#include "common/settings/colorvalue.h"
#include "platform/uiseamscript.h"

using namespace drivestest;

namespace {

QStringList entries(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// One line of a report or log and the colour it was written in.
struct Line
{
    QString text;
    quint32 color;
};

std::vector<Line> logLines(const QTextEdit *log)
{
    std::vector<Line> out;
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next()) {
        const QColor c = b.begin() != b.end() ? b.begin().fragment().charFormat().foreground().color()
                                              : b.charFormat().foreground().color();
        out.push_back({b.text(), ColorValue::fromColor(c)});
    }
    return out;
}

} // namespace

class DriveInit : public DrivesFixture
{
protected:
    void TearDown() override
    {
        Tfrm_Init::OnScanPoint = nullptr;
        Tfrm_InitFix::DeviceFolder = QStringLiteral("/dev");
        Tfrm_InitFix::GroupCheck = IsGroupMember;
        DrivesFixture::TearDown();
    }

    // Runs the scan dialog on a fresh window as the start-up does.
    EngineWindow &scan()
    {
        m_window = std::make_unique<EngineWindow>();
        Seam::Script::runDialog(QStringLiteral("frm_Init"), [](QDialog &d) {
            // The splash shows its message while the worker runs.
            EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("pnl_Scan"))->text(),
                      QStringLiteral("Scanning drives, please wait..."));
        });
        RunForm(frm_Init, m_window.get());
        EXPECT_EQ(frm_Init, nullptr);
        return *m_window;
    }
};

TEST_F(DriveInit, ScanPaths)
{
    struct Case
    {
        const char *name;
        std::function<void(DriveInit &)> setUp;
        QString message;
        QStringList drives;
    };
    const QString brokenRoot = m_tmp.filePath(QStringLiteral("file/drives"));
    QFile blocker(m_tmp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const std::vector<Case> cases = {
        {"two writers, in device order",
         [](DriveInit &t) {
             t.addDrive('F', true, "Acme", "BD-W 16");
             t.addDrive('E', true, "Corvanth", "Virtual Recorder");
         },
         QString(), {QStringLiteral("E: Corvanth Virtual Recorder"), QStringLiteral("F: Acme BD-W 16")}},
        {"only a reader: the second query finds it",
         [](DriveInit &t) { t.addDrive('G', false, "Acme", "DVD-ROM"); }, QString(), {QStringLiteral("G: Acme DVD-ROM")}},
        {"no drive at all", [](DriveInit &) {}, QStringLiteral("452"), {}},
        {"engine cannot be activated",
         [brokenRoot](DriveInit &) { setRoot(brokenRoot); }, QStringLiteral("Unable to initialize SDK"), {}},
        {"the device query reports an error",
         [brokenRoot](DriveInit &t) {
             t.addDrive('E');
             Tfrm_Init::OnScanPoint = [brokenRoot](Tfrm_Init::ScanPoint p) {
                 if (p == Tfrm_Init::ScanPoint::Activated)
                     setRoot(brokenRoot);
             };
         },
         QStringLiteral("SCSI error 417"), {}},
        {"the other access layer finds the drives",
         [](DriveInit &t) {
             Tfrm_Init::OnScanPoint = [&t](Tfrm_Init::ScanPoint p) {
                 if (p == Tfrm_Init::ScanPoint::AccessSwitched) {
                     t.addDrive('H', true, "Acme", "Slim");
                     t.addDrive('I', false, "Acme", "Reader");
                 }
             };
         },
         QString(), {QStringLiteral("H: Acme Slim"), QStringLiteral("I: Acme Reader")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root);
        setRoot(m_root);
        Tfrm_Init::OnScanPoint = nullptr;
        c.setUp(*this);
        EngineWindow &w = scan();
        EXPECT_EQ(w.Drives.str_InitMessage, c.message);
        EXPECT_EQ(entries(w.cb_Drive), c.drives);
        // Nothing is selected by the scan.
        EXPECT_EQ(w.cb_Drive->count() == 0 || w.cb_Drive->currentIndex() == 0, true);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(w.burner->Active());
        }
        m_window.reset();
    }
}

TEST_F(DriveInit, EscapeDoesNotCutTheScanShort)
{
    addDrive('E');
    m_window = std::make_unique<EngineWindow>();
    Seam::Script::runDialog(QStringLiteral("frm_Init"), [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    RunForm(frm_Init, m_window.get());
    EXPECT_EQ(entries(m_window->cb_Drive), QStringList{QStringLiteral("E: Corvanth Virtual Recorder")});
}

class InitReport : public DriveInit
{
protected:
    // The report on a fresh window, or on the window whose scan failed.
    std::vector<Line> report(const QString &failure, QString *caption = nullptr, QString *message = nullptr,
                             bool freshWindow = true)
    {
        std::vector<Line> lines;
        if (freshWindow || !m_window)
            m_window = std::make_unique<EngineWindow>();
        Seam::Script::answerDialog(QStringLiteral("frm_InitFix"), [&](QDialog &d) {
            lines = logLines(d.findChild<QTextEdit *>(QStringLiteral("mem_MainLog")));
            if (caption)
                *caption = d.windowTitle();
            if (message)
                *message = d.findChild<QLabel *>(QStringLiteral("lbl_Message"))->text();
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_Close")), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        RunForm(frm_InitFix, m_window.get(), [&](Tfrm_InitFix &f) { f.setWindowTitle(failure); });
        return lines;
    }
};

TEST_F(InitReport, EngineFailureAdvisesReinstalling)
{
    QString caption, message;
    const auto lines = report(QStringLiteral("Unable to initialize SDK"), &caption, &message);
    EXPECT_EQ(caption, QStringLiteral("Error"));
    EXPECT_EQ(message, QStringLiteral("Unable to initialize SDK"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, QStringLiteral("Unable to initialize SDK"));
    EXPECT_EQ(lines[0].color, ColorValue::Red);
    EXPECT_EQ(lines[2].text, QStringLiteral("The application DLL could not be found."));
    EXPECT_EQ(lines[2].color, ColorValue::Black);
    EXPECT_EQ(lines[4].text, QStringLiteral("Try to re-install the software."));
    EXPECT_EQ(lines[4].color, ColorValue::Green);
}

TEST_F(InitReport, DeviceErrorShowsTheCode)
{
    QString message;
    const auto lines = report(QStringLiteral("SCSI error 417"), nullptr, &message);
    EXPECT_EQ(message, QStringLiteral("SCSI error 417"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, QStringLiteral("SCSI error 417"));
}

TEST_F(InitReport, NoDriveAdviceByMachineAndRights)
{
    struct Case
    {
        const char *name;
        bool opticalDevice;
        bool rights;
        QString advice;
        QString adviceDetail;
        bool adminLine;
    };
    const std::vector<Case> cases = {
        {"no optical device, no rights", false, false, QStringLiteral("Optical drive cannot be detected"),
         QStringLiteral("Make sure that optical device is connected to the computer."), true},
        {"device present, no rights", true, false, QStringLiteral("Optical drive found, but cannot be accessed"),
         QStringLiteral("Check system security settings and allow access to optical drive."), true},
        {"device present, with rights", true, true, QStringLiteral("Optical drive found, but cannot be accessed"),
         QStringLiteral("Check system security settings and allow access to optical drive."), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dev = m_tmp.filePath(QString::fromLatin1(c.name));
        QDir().mkpath(dev);
        if (c.opticalDevice) {
            QFile sr(dev + QStringLiteral("/sr0"));
            ASSERT_TRUE(sr.open(QIODevice::WriteOnly));
        }
        QFile other(dev + QStringLiteral("/sda"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        Tfrm_InitFix::DeviceFolder = dev;
        const bool rights = c.rights;
        Tfrm_InitFix::GroupCheck = [rights](int rid) { return rid == DOMAIN_ALIAS_RID_ADMINS && rights; };

        QString caption, message;
        const auto lines = report(QStringLiteral("452"), &caption, &message);
        EXPECT_EQ(caption, QStringLiteral("Error 452"));
        EXPECT_EQ(message, QStringLiteral("Initialization failed"));
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0].text, QStringLiteral("Initialization failed 452"));
        EXPECT_EQ(lines[0].color, ColorValue::Red);
        EXPECT_EQ(lines[1].text, c.advice);
        EXPECT_EQ(lines[1].color, ColorValue::Red);
        EXPECT_EQ(lines[3].text, c.adviceDetail);
        EXPECT_EQ(lines[3].color, 0x800000u); // navy
        if (c.adminLine) {
            ASSERT_EQ(lines.size(), 6u);
            EXPECT_EQ(lines[5].text, QStringLiteral("Run the program as administrator."));
            EXPECT_EQ(lines[5].color, ColorValue::Green);
        } else {
            EXPECT_EQ(lines.size(), 5u);
            EXPECT_TRUE(lines.back().text.isEmpty());
        }
    }
}

TEST_F(InitReport, DrivesTheEngineCouldNotTakeAreNamedWithTheReason)
{
    // A drive that is there but cannot be taken: the report says why.
    setenv("CORVANTH_LIBBURN_STDIO_DRIVES", "/corvanth-no-such-folder/drive.bin", 1);
    EngineWindow &w = scan();
    unsetenv("CORVANTH_LIBBURN_STDIO_DRIVES");
    ASSERT_EQ(w.Drives.str_InitMessage, QStringLiteral("452"));
    const auto lines = report(QStringLiteral("452"), nullptr, nullptr, false);
    const auto named = std::find_if(lines.begin(), lines.end(), [](const Line &l) {
        return l.text.startsWith(QStringLiteral("The drive stdio:/corvanth-no-such-folder/drive.bin could not be opened: "));
    });
    ASSERT_NE(named, lines.end());
    EXPECT_EQ(named->color, ColorValue::Red);
    // After the advice the report always gives, before its last lines.
    EXPECT_EQ(named - lines.begin(), 4);
}

TEST(IsGroupMember, RootAlwaysHasTheRights)
{
    EXPECT_FALSE(IsGroupMember(545)); // only the administrators' group is known
    if (geteuid() != 0)
        GTEST_SKIP() << "the rest needs root";
    EXPECT_TRUE(IsGroupMember(DOMAIN_ALIAS_RID_ADMINS));
}
