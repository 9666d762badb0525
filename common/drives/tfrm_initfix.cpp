#include "common/drives/tfrm_initfix.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTextEdit>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "common/drives/splashform.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "common/style/logline.h"
#include "engine/component/tfoxburnersdk.h"

Tfrm_InitFix *frm_InitFix = nullptr;
QString Tfrm_InitFix::DeviceFolder = QStringLiteral("/dev");
std::function<bool(int)> Tfrm_InitFix::GroupCheck = IsGroupMember;

namespace {

constexpr quint32 Navy = 0x800000;

QStringList opticalDevices(const QString &folder)
{
    static const QRegularExpression name(QStringLiteral("^sr[0-9]+$"));
    QStringList found;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                                       QDir::Name);
    for (const QString &entry : entries) {
        if (name.match(entry).hasMatch())
            found << QDir(folder).filePath(entry);
    }
    return found;
}

} // namespace

bool IsGroupMember(int Rid)
{
    if (Rid != DOMAIN_ALIAS_RID_ADMINS)
        return false;
    if (geteuid() == 0)
        return true;
    gid_t deviceGroup = 0;
    bool haveGroup = false;
    const QStringList devices = opticalDevices(Tfrm_InitFix::DeviceFolder);
    struct stat st {};
    if (!devices.isEmpty() && ::stat(devices.first().toLocal8Bit().constData(), &st) == 0) {
        deviceGroup = st.st_gid;
        haveGroup = true;
    } else if (const group *g = ::getgrnam("cdrom")) {
        deviceGroup = g->gr_gid;
        haveGroup = true;
    }
    if (!haveGroup)
        return false;
    if (getegid() == deviceGroup)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgroups(count, groups.data()) < 0)
        return false;
    for (gid_t g : groups) {
        if (g == deviceGroup)
            return true;
    }
    return false;
}

Tfrm_InitFix::Tfrm_InitFix(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_InitFix"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(385, 247);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 32, 32);
    Image1->setPixmap(Splash::errorPicture(32));
    lbl_Message = new QLabel(this);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setGeometry(48, 8, 329, 33);
    lbl_Message->setWordWrap(true);
    lbl_Message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mem_MainLog = new QTextEdit(this);
    mem_MainLog->setObjectName(QStringLiteral("mem_MainLog"));
    mem_MainLog->setGeometry(8, 52, 369, 140);
    mem_MainLog->setReadOnly(true);
    mem_MainLog->setAcceptRichText(false);
    mem_MainLog->setFrameShape(QFrame::NoFrame);
    mem_MainLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btn_Close = new QPushButton(this);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));
    btn_Close->setGeometry(297, 208, 80, 27);
    btn_Close->setAutoDefault(false);
    // Esc reaches QDialog::reject, which closes like the button.
    connect(btn_Close, &QPushButton::clicked, this, [this] { btn_CloseClick(); });
    FormCreate();
}

void Tfrm_InitFix::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    mem_MainLog->setFont(QApplication::font("QMenu"));
    QFont bold = lbl_Message->font();
    bold.setBold(true);
    lbl_Message->setFont(bold);
    lbl_Message->setText(GetLangString(QStringLiteral("v15.5"), QStringLiteral("InitFailed"),
                                       QStringLiteral("Initialization failed")));
    btn_Close->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("Close"), QStringLiteral("Close")));
}

void Tfrm_InitFix::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        m_showing = true;
        FormShow();
        m_showing = false;
    }
}

void Tfrm_InitFix::FormShow()
{
    const QString failure = windowTitle();
    if (failure != QStringLiteral("452")) {
        lbl_Message->setText(failure);
        setWindowTitle(GetLangString("v6.4", "Error", "Error"));
        AddToLog(failure, ColorValue::Red);
        AddToLog(QString(), ColorValue::Red);
        AddToLog(GetLangString("Trial", "NotFound", "The application DLL could not be found."), ColorValue::Black);
        AddToLog(QString(), ColorValue::Red);
        AddToLog(GetLangString("v3.0", "Reinstall", "Try to re-install the software."), ColorValue::Green);
        return;
    }
    setWindowTitle(GetLangString("v6.4", "Error", "Error") + QStringLiteral(" 452"));
    lbl_Message->setText(GetLangString("v15.5", "InitFailed", "Initialization failed"));
    AddToLog(lbl_Message->text() + QStringLiteral(" 452"), ColorValue::Red);
    if (OpticalDriveExists()) {
        AddToLog(GetLangString("v15.5", "NoAccess", "Optical drive found, but cannot be accessed"), ColorValue::Red);
        AddToLog(QString(), ColorValue::Black);
        AddToLog(GetLangString("v15.5", "Security", "Check system security settings and allow access to optical drive."),
                 Navy);
    } else {
        AddToLog(GetLangString("v15.5", "NoDrive", "Optical drive cannot be detected"), ColorValue::Red);
        AddToLog(QString(), ColorValue::Black);
        AddToLog(GetLangString("v15.5", "Connected", "Make sure that optical device is connected to the computer."), Navy);
    }
    // What the engine met trying each drive: the permission and the group
    // that gives it, another program holding the drive, ...
    if (frm_Main && frm_Main->sdk_Burner)
        for (const QString &problem : frm_Main->sdk_Burner->DeviceProblems())
            AddToLog(problem, ColorValue::Red);
    AddToLog(QString(), ColorValue::Black);
    if (!(GroupCheck && GroupCheck(DOMAIN_ALIAS_RID_ADMINS)))
        AddToLog(GetLangString("v10.3", "RunAsAdmin", "Run the program as administrator."), ColorValue::Green);
}

void Tfrm_InitFix::AddToLog(const QString &Line, quint32 Color)
{
    VisualStyle::appendLogLine(mem_MainLog, Line, Color, btn_Close->palette().color(QPalette::ButtonText));
    // The report is written by the show handler, before the modal loop runs;
    // pending events must wait for that loop, or a close among them would
    // end the run before it starts.
    if (!m_showing)
        QApplication::processEvents();
}

bool Tfrm_InitFix::OpticalDriveExists() const
{
    return !opticalDevices(DeviceFolder).isEmpty();
}

void Tfrm_InitFix::btn_CloseClick()
{
    close();
}
