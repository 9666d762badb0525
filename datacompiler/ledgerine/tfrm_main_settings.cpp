// What the data disc window keeps in corvanth.ini: its geometry and list
// columns in section "DataCD", the burn settings and window choices in
// section "Corvanth".
#include "datacompiler/ledgerine/tfrm_main.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "common/mainwindow/timagelist.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/inifile.h"
#include "common/style/visualstyle.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/appfolders.h"

namespace {

const QString WindowSection = QStringLiteral("DataCD");
const QString MainSection = QStringLiteral("Corvanth");
const QString DefaultDiscLabel = QStringLiteral("%time%_%dd%%mm%%yyyy%");
constexpr quint32 DefaultDiscColor = 0x00ABA601;

// Column indexes are zero-based but the keys are one-based: column 0 gives "Column1", column 3
// gives "Column4".
QString columnKey(int column)
{
    return QStringLiteral("Column") + QString::number(column + 1);
}

} // namespace

// Only keys that exist change the window, so a fresh file leaves the widget sizes as they are. The
// 680 and 880 fallbacks are never reached, since each read is guarded by valueExists.
void Tfrm_Main::LoadWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    const IniFile ini(AppFolders::settingsFilePath());

    for (int column = 0; column < 4; ++column) {
        if (ini.valueExists(WindowSection, columnKey(column)))
            lw_Files->setColumnWidth(column, ini.readInteger(WindowSection, columnKey(column), 0));
    }
    // Starting from the current size lets a missing Height or Width keep that dimension.
    QSize size = this->size();
    if (ini.valueExists(WindowSection, QStringLiteral("Height")))
        size.setHeight(ini.readInteger(WindowSection, QStringLiteral("Height"), 680));
    if (ini.valueExists(WindowSection, QStringLiteral("Width")))
        size.setWidth(ini.readInteger(WindowSection, QStringLiteral("Width"), 880));
    resize(size);
    // The maximized flag is added to the existing state after the resize, leaving the other state
    // flags as they were.
    if (ini.readBool(WindowSection, QStringLiteral("Maximized"), false))
        setWindowState(windowState() | Qt::WindowMaximized);

    int_Device = ini.readInteger(MainSection, QStringLiteral("Device"), 0);
    bool_LowSpeed = ini.readBool(MainSection, QStringLiteral("LowSpeed"), false);

    // An index outside the combo falls to -1 and then to 0. For example, FS=7 with three entries
    // selects entry 0, as does a saved -1.
    const int fs = ini.readInteger(MainSection, QStringLiteral("FS"), 0);
    cb_FS->setCurrentIndex(fs >= 0 && fs < cb_FS->count() ? fs : -1);
    if (cb_FS->currentIndex() < 0)
        cb_FS->setCurrentIndex(0);

    // A colour that is not a number reads as the default, so the theme and
    // the icons below are still applied.
    od_Color.Color = ini.readColor(MainSection, QStringLiteral("DiscColor"), DefaultDiscColor);

    const QString theme = ini.readString(MainSection, QStringLiteral("Theme"), QString());
    if (!theme.isEmpty())
        ApplyTheme(theme);

    // Only 1 and 2 reach ToolbarImagesFor here; 0 and other values leave the toolbar alone.
    const int icons = ini.readInteger(MainSection, QStringLiteral("Icons"), 0);
    // Any other value keeps the images the create handler chose.
    if (icons == 1 || icons == 2)
        SetToolbarImages(ToolbarImagesFor(ScreenDpi(), icons));
}

// A dpi of 150 or less picks the first list of each pair; for example, 144 gives xp_24 for icons 1
// and 192 gives xp_32. Values other than 1 and 2 fall to the png lists.
TImageList *Tfrm_Main::ToolbarImagesFor(int dpi, int icons) const
{
    const bool small = dpi < 151;
    switch (icons) {
    case 1:
        return small ? xp_24 : xp_32;
    case 2:
        return small ? img_24 : img_48;
    default:
        return small ? png_24 : png_48;
    }
}

// Reads every burn and volume option from section "Corvanth", each with its own fallback when the
// key is missing. It runs at FormShow and again on every new window, so each call overwrites what
// the Options dialog left in the fields with what the file holds.
void Tfrm_Main::LoadSettings()
{
    AppFolders::ensureSettingsFolder();
    AppFolders::ensureFolder(AppFolders::tempFolder());
    // The engine spools there (an image of a continued session) instead of
    // the system's temporary folder.
    sdk_Burner->SetTempPath(AppFolders::settingsFolder());
    // The copy count is reset on each load and never read from the file, so it lasts only until
    // the next LoadSettings.
    int_Copies = 1;

    const IniFile ini(AppFolders::settingsFilePath());
    // These helpers fix the section to MainSection and turn the Latin-1 key names into QString.
    auto flag = [&](const char *key, bool fallback) {
        return ini.readBool(MainSection, QString::fromLatin1(key), fallback);
    };
    auto number = [&](const char *key, int fallback) {
        return ini.readInteger(MainSection, QString::fromLatin1(key), fallback);
    };
    auto text = [&](const char *key, const QString &fallback) {
        return ini.readString(MainSection, QString::fromLatin1(key), fallback);
    };
    // A missing custom date falls back to the moment of this load, not to a stored value.
    auto date = [&](const char *key) {
        return ini.readDateTime(MainSection, QString::fromLatin1(key), QDateTime::currentDateTime());
    };

    bool_OptimalSpeed = flag("Optimal", false);
    bool_Sleep = flag("Sleep", true);
    bool_SaveLog = flag("SaveLog", true);
    bool_Confirm = flag("Confirm", true);
    int_Date = number("Dates", 0);
    date_CustomCreated = date("Created");
    date_CustomModified = date("Modified");
    date_CustomAccessed = date("Accessed");
    // Not stored: every load stamps the compilation with the current time.
    date_Compilation = QDateTime::currentDateTime();
    MultiLabel = flag("MultiLabel", false);
    BurnProof = flag("BurnProof", true);
    Eject = flag("Eject", true);
    Finalize = flag("Finalize", false);
    Verify = flag("Verify", false);
    OPC = flag("OPC", true);
    BootImage = text("BootImage", QString());
    // An empty or missing BootImage becomes "Dos622.img" joined straight onto the program folder
    // path.
    if (BootImage.isEmpty())
        BootImage = AppFolders::programFolder() + QStringLiteral("Dos622.img");
    AutoBoot = flag("AutoBoot", true);
    // The stored integers are narrowed to std::int16_t, so a value outside that range does not
    // survive the cast.
    Emulation = std::int16_t(number("Emulation", 2));
    Bootplatform = std::int16_t(number("Bootplatform", 0));
    Sectors = text("Sectors", QStringLiteral("1"));
    Segment = text("Segment", QStringLiteral("1984"));
    Bootmessage = text("Bootmessage", QStringLiteral("Corvanth Boot Loader"));
    AutoISO = flag("AutoISO", true);
    ISOFileSystem = std::int16_t(number("ISOFileSystem", 1));
    FileLength = std::int16_t(number("FileLength", 2));
    Depth = flag("Depth", true);
    Ext = flag("Ext", true);
    AutoUDF = flag("AutoUDF", true);
    UDFVersion = std::int16_t(number("UDFVersion", 3));
    UDFPartition = std::int16_t(number("UDFPartition", 0));
    Abstr = text("Abstr", QString());
    Bibl = text("Bibl", QString());
    Copyr = text("Copyr", QString());
    DataPrep = text("DataPrep", QString());
    Publisher = text("Publisher", QString());
    VolumeSet = text("VolumeSet", QString());
    SystemID = text("SystemID", QString());
    App = text("App", QStringLiteral("Corvanth"));
    // The "LedgerineLabel" key holds the template; PrepareDiscLabel runs only after the template
    // is read, and the test shows the template itself stays unchanged.
    str_DiscTitle = text("LedgerineLabel", DefaultDiscLabel);
    PrepareDiscLabel();
    // The file is shared and hand-editable: a buffer the options could never
    // set would be allocated whole (or overflow) at the next burn.
    Buffer = std::clamp(number("Cache", 128), 0, MaxBuffer);
}

// A maximized window writes only the flag, so Height and Width keep the normal size from an
// earlier save. Device and FS are combo indexes, and a -1 stored for FS loads back as entry 0.
void Tfrm_Main::SaveWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());

    if (isMaximized()) {
        ini.writeBool(WindowSection, QStringLiteral("Maximized"), true);
    } else {
        ini.writeBool(WindowSection, QStringLiteral("Maximized"), false);
        ini.writeInteger(WindowSection, QStringLiteral("Height"), height());
        ini.writeInteger(WindowSection, QStringLiteral("Width"), width());
    }
    for (int column = 0; column < 4; ++column)
        ini.writeInteger(WindowSection, columnKey(column), lw_Files->columnWidth(column));

    ini.writeInteger(MainSection, QStringLiteral("Device"), cb_Drive->currentIndex());
    ini.writeInteger(MainSection, QStringLiteral("FS"), cb_FS->currentIndex());
    ini.writeColor(MainSection, QStringLiteral("DiscColor"), od_Color.Color);
}

// An unknown theme name yields no style, and nothing on the window changes.
void Tfrm_Main::ApplyTheme(const QString &Name)
{
    const std::optional<VisualStyle::StyleInfo> style = VisualStyle::applyTheme(Name);
    if (!style)
        return;

    QPalette burn = btn_Burn->palette();
    burn.setColor(QPalette::ButtonText, style->windowText);
    btn_Burn->setPalette(burn);
    VisualStyle::setLogBackground(mem_MainLog, style->window);

    // Tool buttons take the hot colour as background with a focused-colour border, the pressed
    // colour while pressed, and btnFace for both background and border when disabled.
    const QString glass = QStringLiteral(
                              "QToolButton { background-color: %1; border: 1px solid %2; border-radius: 3px; }"
                              "QToolButton:pressed { background-color: %3; }"
                              "QToolButton:disabled { background-color: %4; border-color: %4; }")
                              .arg(style->hot.name(), style->focused.name(), style->pressed.name(),
                                   style->btnFace.name());
    for (QToolButton *button : ToolbarButtons())
        button->setStyleSheet(glass);

    // The total and free labels are made translucent so the size display shows through. The note
    // label is instead filled with the window colour.
    for (QLabel *label : {lbl_Total, lbl_Free}) {
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    prg_Data->setColorRemain(style->window);
    prg_Data->setColor(style->btnFace);
    prg_Data->setColorInner(style->btnFace);
    lbl_Note->setAutoFillBackground(true);
    QPalette note = lbl_Note->palette();
    note.setColor(QPalette::Window, style->window);
    lbl_Note->setPalette(note);
}
