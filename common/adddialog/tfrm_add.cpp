/*
 * The Add dialog lists a folder with a crumb bar above it and has view and optional filter boxes,
 * Add and Close below. The list's folderChanged drives the crumb bar, and a crumb click sets the
 * list's folder, so the two always agree. After wiring, FormCreate sets the texts and calls
 * LoadSettings, which restores view, size, filter and folder from the settings file. Add copies
 * the selected paths, without "..", into the list given by setAddTarget and runs its callback; the
 * dialog stays open. Every close passes through done, which stores view, folder, filter and size
 * once.
 */
#include "common/adddialog/tfrm_add.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "common/adddialog/tcrumbbar.h"
#include "common/adddialog/tshelllist.h"
#include "common/lang/language.h"
#include "common/mainwindow/windowfit.h"
#include "common/settings/inifile.h"
#include "platform/appfolders.h"

const QString Tfrm_Add::DataSection = QStringLiteral("Corvanth - Data");

namespace {

// Builds a Variant with only pathSection set; every other field keeps Variant's defaults.
Tfrm_Add::Variant PathOnly(const QString &pathSection)
{
    Tfrm_Add::Variant variant;
    variant.pathSection = pathSection;
    return variant;
}

} // namespace

Tfrm_Add::Tfrm_Add(QWidget *owner, const QString &pathSection) : Tfrm_Add(owner, PathOnly(pathSection))
{
}

Tfrm_Add::Tfrm_Add(QWidget *owner, const Variant &variant) : QDialog(owner), m_variant(variant)
{
    setObjectName(QStringLiteral("frm_Add"));
    setMinimumSize(320, 240);
    pnl_Data = new QWidget(this);
    pnl_Data->setObjectName(QStringLiteral("pnl_Data"));
    pnl_Buttons = new QWidget(this);
    pnl_Buttons->setObjectName(QStringLiteral("pnl_Buttons"));
    shCrumbBar = new TCrumbBar(pnl_Data);
    lw_Data = new TShellList(pnl_Data);
    lw_Data->setObjectName(QStringLiteral("lw_Data"));
    cb_Filter = new QComboBox(pnl_Buttons);
    cb_Filter->setObjectName(QStringLiteral("cb_Filter"));
    // The filter box appears only when the variant has filters.
    cb_Filter->setVisible(!m_variant.filters.isEmpty());
    cb_View = new QComboBox(pnl_Buttons);
    cb_View->setObjectName(QStringLiteral("cb_View"));
    btn_Add = new QPushButton(pnl_Buttons);
    btn_Add->setObjectName(QStringLiteral("btn_Add"));
    // Stays disabled until the list reports a selected path.
    btn_Add->setEnabled(false);
    btn_Finish = new QPushButton(pnl_Buttons);
    btn_Finish->setObjectName(QStringLiteral("btn_Finish"));
    // Without this, Enter in the dialog would press one of these buttons as the default.
    btn_Add->setAutoDefault(false);
    btn_Finish->setAutoDefault(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A single-shot 10 ms timer, started by showEvent, that handles pending events once.
    Timer1->setInterval(10);
    Timer1->setSingleShot(true);

    auto *dataLayout = new QVBoxLayout(pnl_Data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(shCrumbBar);
    dataLayout->addWidget(lw_Data, 1);
    auto *buttons = new QHBoxLayout(pnl_Buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(cb_Filter);
    buttons->addWidget(cb_View);
    buttons->addStretch(1);
    buttons->addWidget(btn_Add);
    buttons->addWidget(btn_Finish);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnl_Data, 1);
    layout->addWidget(pnl_Buttons);

    connect(lw_Data, &TShellList::folderChanged, shCrumbBar, &TCrumbBar::setPath);
    connect(shCrumbBar, &TCrumbBar::crumbClicked, lw_Data, &TShellList::setFolder);
    connect(lw_Data, &TShellList::selectionChanged, this, &Tfrm_Add::lw_DataSelectItem);
    // A folder change also recomputes Add, since the new folder may have no selection.
    connect(lw_Data, &TShellList::folderChanged, this, &Tfrm_Add::lw_DataSelectItem);
    // Blocked while filling and loading, so the view is applied once by the explicit cb_ViewChange
    // call.
    connect(cb_View, &QComboBox::currentIndexChanged, this, &Tfrm_Add::cb_ViewChange);
    // activated fires only on a user choice, so LoadSettings applies the stored filter itself.
    connect(cb_Filter, &QComboBox::activated, this, &Tfrm_Add::cb_FilterSelect);
    connect(btn_Add, &QPushButton::clicked, this, &Tfrm_Add::btn_AddClick);
    // Close rejects the dialog, which reaches done like Escape does.
    connect(btn_Finish, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer1, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });

    // These default sizes are overridden separately by the stored Height and Width.
    resize(800, 600);
    FormCreate();
}

void Tfrm_Add::setAddTarget(QStringList *dropFiles, std::function<void()> addFiles)
{
    m_dropFiles = dropFiles;
    m_addFiles = std::move(addFiles);
}

void Tfrm_Add::FormCreate()
{
    setWindowTitle(
        GetLangString(QStringLiteral("Captions"), QStringLiteral("AddData"), QStringLiteral("Add files and folders")));
    btn_Add->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("Add"), QStringLiteral("Add")));
    btn_Finish->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("Close"), QStringLiteral("Close")));
    {
        const QSignalBlocker block(cb_View);
        cb_View->addItems({GetLangString(QStringLiteral("Strings"), QStringLiteral("Icons"), QStringLiteral("Icons")),
                           GetLangString(QStringLiteral("Strings"), QStringLiteral("List"), QStringLiteral("List")),
                           GetLangString(QStringLiteral("Strings"), QStringLiteral("Details"), QStringLiteral("Details"))});
    }
    for (const FileFilter &filter : m_variant.filters)
        cb_Filter->addItem(filter.text);
    LoadSettings();
}

void Tfrm_Add::LoadSettings()
{
    AppFolders::ensureSettingsFolder();
    const IniFile ini(AppFolders::settingsFilePath());
    {
        const QSignalBlocker block(cb_View);
        // Defaults to 2, the Details view.
        cb_View->setCurrentIndex(ini.readInteger(m_variant.viewSection, QStringLiteral("View"), 2));
    }
    // Each dimension changes only when its own key exists; a stored Height of 333 with no Width
    // gives 800 x 333.
    if (ini.valueExists(m_variant.viewSection, QStringLiteral("Height")))
        resize(width(), ini.readInteger(m_variant.viewSection, QStringLiteral("Height"), 600));
    if (ini.valueExists(m_variant.viewSection, QStringLiteral("Width")))
        resize(ini.readInteger(m_variant.viewSection, QStringLiteral("Width"), 800), height());
    if (!m_variant.filters.isEmpty()) {
        cb_Filter->setCurrentIndex(ini.readInteger(m_variant.pathSection, QStringLiteral("Filter"), 0));
        cb_FilterSelect();
    }
    QString folder = ini.readString(m_variant.pathSection, QStringLiteral("Path"), QString());
    // A stored folder that no longer exists is emptied, and the list then shows the desktop.
    if (!folder.isEmpty() && !QDir(folder).exists())
        folder.clear();
    lw_Data->setFolder(folder);
    // The view is applied last, after the folder has been set.
    cb_ViewChange();
}

void Tfrm_Add::cb_ViewChange()
{
    lw_Data->setViewStyle(cb_View->currentIndex());
}

void Tfrm_Add::cb_FilterSelect()
{
    const int row = cb_Filter->currentIndex();
    // Ignores any index outside the filter list, such as -1 from an empty box.
    if (row >= 0 && row < m_variant.filters.size())
        lw_Data->setNameFilters(m_variant.filters.at(row).masks);
}

QVector<Tfrm_Add::FileFilter> Tfrm_Add::AudioFilters()
{
    static const char *const Types[] = {"WAV", "MP3", "OGG", "WMA", "FLAC", "M4A", "AAC", "AC3", "APE"};
    // The first entry collects every mask. Each type then adds its own entry, for example " - MP3"
    // with "*.mp3", giving 10 entries for the 9 types.
    QVector<FileFilter> filters{{GetLangString(QStringLiteral("v16.0"), QStringLiteral("AudioFormats"),
                                               QStringLiteral("All audio formats")),
                                 {}}};
    for (const char *type : Types) {
        const QString mask = QStringLiteral("*.") + QString::fromLatin1(type).toLower();
        filters.front().masks << mask;
        filters.append({QStringLiteral(" - ") + QString::fromLatin1(type), {mask}});
    }
    return filters;
}

void Tfrm_Add::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Over the owner, and inside the screen however small it is.
    WindowFit::PlaceOver(this, parentWidget());
    // Pending events are handled from the timer, once the modal loop runs:
    // handling them here could close the dialog before its loop starts.
    Timer1->start();
}

void Tfrm_Add::lw_DataSelectItem()
{
    // A lone ".." selection also counts as a selected path.
    btn_Add->setEnabled(!lw_Data->selectedPaths().isEmpty());
}

void Tfrm_Add::keyPressEvent(QKeyEvent *event)
{
    // Only plain Ctrl+A selects all; Ctrl+Shift+A and other keys go to the dialog.
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        lw_Data->selectAll();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_Add::btn_AddClick()
{
    // Names and paths are paired by index, so this relies on both lists coming in the same order.
    const QStringList names = lw_Data->selectedNames();
    const QStringList paths = lw_Data->selectedPaths();
    // Without a target list from setAddTarget, Add does nothing.
    if (paths.isEmpty() || !m_dropFiles)
        return;
    // Cleared each time, so the list holds only this click's paths.
    m_dropFiles->clear();
    for (int i = 0; i < paths.size(); ++i)
        if (names.at(i) != QLatin1String(".."))
            m_dropFiles->append(paths.at(i));
    // The callback runs only when something other than ".." was selected.
    if (!m_dropFiles->isEmpty() && m_addFiles)
        m_addFiles();
}

void Tfrm_Add::done(int result)
{
    // The flag makes the settings write happen once even if done is called again.
    if (!m_closing) {
        m_closing = true;
        FormCloseQuery();
    }
    QDialog::done(result);
}

void Tfrm_Add::FormCloseQuery()
{
    // View, Height and Width go to the view section; Path and Filter go to the path section.
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    ini.writeInteger(m_variant.viewSection, QStringLiteral("View"), cb_View->currentIndex());
    // Stores the list's current folder, which may differ from the one loaded.
    ini.writeString(m_variant.pathSection, QStringLiteral("Path"), lw_Data->folder());
    if (!m_variant.filters.isEmpty())
        ini.writeInteger(m_variant.pathSection, QStringLiteral("Filter"), cb_Filter->currentIndex());
    ini.writeInteger(m_variant.viewSection, QStringLiteral("Height"), height());
    ini.writeInteger(m_variant.viewSection, QStringLiteral("Width"), width());
}
