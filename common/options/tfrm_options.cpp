// Creation of the Options dialog (its frame, buttons and handlers) and which
// pages show for the main window's file system and compilation type.
#include "common/options/tfrm_options.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/options/settingcontrols.h"
#include "common/options/tupdown.h"
#include "common/style/named.h"

Tfrm_Options *frm_Options = nullptr;

Tfrm_Options::Tfrm_Options(TMainWindowBase &main) : TFormDialog(&main), m_main(main)
{
    frm_Options = this;
    FormCreate();
}

Tfrm_Options::~Tfrm_Options()
{
    if (frm_Options == this)
        frm_Options = nullptr;
}

void Tfrm_Options::FormCreate()
{
    setObjectName(QStringLiteral("frm_Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(516, 381);

    pnl_Form = named(new QWidget(this), "pnl_Form");
    pc_Main = named(new QTabWidget(pnl_Form), "pc_Main");
    auto *formLayout = new QVBoxLayout(pnl_Form);
    formLayout->setContentsMargins(8, 8, 8, 0);
    formLayout->addWidget(pc_Main);

    if (Binds("ud_Copies"))
        BuildBurnPage();
    if (Binds("cb_NTSC"))
        BuildDvdPage();
    BuildBootPage();
    BuildIsoPage();
    BuildUdfPage();
    BuildDatesPage();
    BuildLabelsPage();

    pnl_Bottom = SettingControls::buttonRow(*this, btn_OK, btn_Cancel, btn_Default);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnl_Form, 1);
    layout->addWidget(pnl_Bottom);

    // The placeholder labels look like links.
    for (QLabel *label : {lbl_Time, lbl_Day, lbl_Month, lbl_Year, lbl_DiscNumber}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x66, 0xCC));
        label->setPalette(palette);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }

    SetTexts();
    // A new dialog starts from the defaults (the custom date pickers from
    // their own), the cache box from the window's cache size.
    for (const BurnSettings::Row *row : BoundRows()) {
        if (row->condition != BurnSettings::Condition::CustomDates)
            SettingControls::show(*this, *row, BurnSettings::fallbackFor(*row, m_main.SettingsProgram()));
    }
    if (ud_Cache)
        ud_Cache->setPosition(m_main.Settings.Buffer);
    ShowPages();

    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_Options::btn_OKClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_Options::btn_CancelClick);
    connect(btn_Default, &QPushButton::clicked, this, &Tfrm_Options::btn_DefaultClick);
    connect(btn_Browse, &QPushButton::clicked, this, &Tfrm_Options::btn_BrowseClick);
    connect(chk_AutoBoot, &QCheckBox::toggled, this, &Tfrm_Options::chk_AutoBootClick);
    connect(chk_AutoISO, &QCheckBox::toggled, this, &Tfrm_Options::chk_AutoISOClick);
    connect(chk_AutoUDF, &QCheckBox::toggled, this, &Tfrm_Options::chk_AutoUDFClick);
    for (QRadioButton *radio : {chk_Original, chk_Compilation, chk_Custom})
        connect(radio, &QRadioButton::toggled, this, &Tfrm_Options::chk_CustomClick);
    // An inserted placeholder may lift the length limit (InsertPlaceholder);
    // it returns once the name fits again.
    connect(txt_DiscName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.size() <= 64 && txt_DiscName->maxLength() != 64)
            txt_DiscName->setMaxLength(64);
    });
}

void Tfrm_Options::ShowPages()
{
    auto show = [this](QWidget *page, bool visible) { pc_Main->setTabVisible(pc_Main->indexOf(page), visible); };
    // Pages by the main window's file system.
    switch (m_main.cb_FS ? m_main.cb_FS->currentIndex() : -1) {
    case 0:
        show(tab_ISO, false);
        show(tab_UDF, true);
        break;
    case 1:
        show(tab_ISO, true);
        show(tab_UDF, false);
        break;
    case 2:
        show(tab_ISO, true);
        show(tab_UDF, true);
        break;
    default:
        break;
    }
    // A boot compilation always shows Boot and ISO, never UDF.
    if (m_main.CompilationType == QStringLiteral("BOOT")) {
        pc_Main->setTabText(pc_Main->indexOf(tab_Boot), GetLangString("Settings", "Boot", "Boot"));
        show(tab_UDF, false);
        show(tab_ISO, true);
    } else {
        show(tab_Boot, false);
    }
    show(tab_Labels, true);
    // A program without any setting on a page (the image burner keeps only
    // the burn settings) does not see the page.
    const std::vector<const BurnSettings::Row *> rows = BoundRows();
    for (QWidget *page : {tab_Boot, tab_ISO, tab_UDF, tab_Dates, tab_Labels}) {
        if (!page)
            continue;
        const bool used = std::any_of(rows.begin(), rows.end(), [page](const BurnSettings::Row *row) {
            // A choice of several controls ("a|b|c") lies on one page.
            const QString first = QString::fromLatin1(row->control ? row->control : "").section(QLatin1Char('|'), 0, 0);
            return !first.isEmpty() && page->findChild<QWidget *>(first) != nullptr;
        });
        if (!used)
            show(page, false);
    }

    // Without the Burn page the dialog opens on the page of the compilation:
    // Boot for a boot image, UDF for a UDF image.
    if (!tab_Burn) {
        if (m_main.CompilationType == QStringLiteral("BOOT"))
            pc_Main->setCurrentWidget(tab_Boot);
        else if (m_main.cb_FS && m_main.cb_FS->currentIndex() == 0)
            pc_Main->setCurrentWidget(tab_UDF);
    }
    if (!pc_Main->isTabVisible(pc_Main->currentIndex())) {
        for (int i = 0; i < pc_Main->count(); ++i) {
            if (pc_Main->isTabVisible(i)) {
                pc_Main->setCurrentIndex(i);
                break;
            }
        }
    }
}

bool Tfrm_Options::pageVisible(QWidget *page) const
{
    const int index = pc_Main->indexOf(page);
    return index >= 0 && pc_Main->isTabVisible(index);
}

bool Tfrm_Options::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == lbl_Time)
            InsertPlaceholder(QStringLiteral("%time%"));
        else if (watched == lbl_Day)
            InsertPlaceholder(QStringLiteral("%dd%"));
        else if (watched == lbl_Month)
            InsertPlaceholder(QStringLiteral("%mm%"));
        else if (watched == lbl_Year)
            InsertPlaceholder(QStringLiteral("%yyyy%"));
        else if (watched == lbl_DiscNumber)
            InsertPlaceholder(QStringLiteral("%disc%"));
    }
    return QDialog::eventFilter(watched, event);
}
