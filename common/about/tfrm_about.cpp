/*
 * Builds the About dialog: a dark panel with a painted logo, the product name, version, build note
 * and a link. The constructor creates and lays out the widgets, makes the dialog the event filter
 * of the panel and four of its labels, then calls FormCreate. FormCreate sets fonts, colours and
 * the texts, which it looks up through GetLangString with built-in defaults. Texts are read only
 * at construction, so the language and locale in force then decide them. A mouse release on the
 * link opens the web address through the seam; a release on any other watched widget, or any key,
 * closes the box.
 */
#include "common/about/tfrm_about.h"

#include "common/lang/language.h"
#include "common/settings/localeformat.h"
#include "platform/uiseam.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Colours of the box, given as the 0x00BBGGRR values of its design.
QColor bgr(quint32 v)
{
    // Swaps the byte order into Qt's red, green, blue order: 0x123456 gives red 0x56, green 0x34,
    // blue 0x12.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The product logo: a disc over a plain ground, drawn at `scale` times the
// 160 x 217 design size for sharp output on dense screens.
QPixmap logo(int scale)
{
    // The device pixel ratio keeps the logical size at 160 x 217 whatever the scale, so the
    // label's fixed size fits both scales.
    QPixmap pm(160 * scale, 217 * scale);
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(8, 36, 144, 144);
    // The gradient radius of 72 equals the disc's radius, so the last stop falls on the disc's
    // edge.
    QRadialGradient g(disc.center(), 72);
    g.setColorAt(0.0, QColor(0xEA, 0xF2, 0xFA));
    g.setColorAt(0.6, QColor(0x84, 0xB7, 0xEA));
    g.setColorAt(1.0, QColor(0x3A, 0x5F, 0x8F));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(disc);
    p.setBrush(bgr(0x3E261C));
    p.drawEllipse(disc.center(), 14, 14);
    return pm;
}

} // namespace

Tfrm_About::Tfrm_About(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_About"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // Without auto-fill the panel would not paint the Window colour FormCreate puts in its
    // palette.
    Panel3->setAutoFillBackground(true);
    Image1 = new QLabel(Panel3);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(160, 217);
    lbl_CV = new QLabel(Panel3);
    lbl_CV->setObjectName(QStringLiteral("lbl_CV"));
    lbl_VersionNumber = new QLabel(Panel3);
    lbl_VersionNumber->setObjectName(QStringLiteral("lbl_VersionNumber"));
    lbl_Version = new QLabel(Panel3);
    lbl_Version->setObjectName(QStringLiteral("lbl_Version"));
    lbl_Version->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lbl_Version->setWordWrap(true);
    Label1 = new QLabel(Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);

    auto *text = new QVBoxLayout;
    text->addWidget(lbl_CV);
    text->addWidget(lbl_VersionNumber);
    text->addStretch(1);
    text->addWidget(lbl_Version);
    // The link sits one line below the version text, however long that is.
    text->addSpacing(Label1->sizeHint().height());
    text->addWidget(Label1);
    auto *row = new QHBoxLayout(Panel3);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    row->addWidget(Image1, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel3);
    // Only the width is fixed; the height follows the layout.
    setFixedWidth(534);

    // lbl_VersionNumber is not in this list, so a release on it is not caught here.
    for (QWidget *w : {static_cast<QWidget *>(Panel3), static_cast<QWidget *>(Image1),
                       static_cast<QWidget *>(lbl_CV), static_cast<QWidget *>(lbl_Version),
                       static_cast<QWidget *>(Label1)})
        w->installEventFilter(this);

    // Fonts, colours and texts are set only after the widgets and layout exist, because FormCreate
    // uses every member pointer.
    FormCreate();
}

QDate Tfrm_About::buildDate()
{
    return QDate(2025, 6, 11);
}

QString Tfrm_About::versionText()
{
    return QStringLiteral("18.7");
}

QString Tfrm_About::webAddress()
{
    return QStringLiteral("https://www.corvanth.org");
}

void Tfrm_About::FormCreate()
{
    // Takes the font Qt uses for menus, and sizes the label fonts below from it.
    setFont(QApplication::font("QMenu"));
    const QScreen *screen = this->screen();
    // A missing screen or a logical DPI of 120 or less draws at scale 1; 144 DPI, for example,
    // draws at scale 2.
    Image1->setPixmap(logo(screen && screen->logicalDotsPerInch() > 120 ? 2 : 1));

    QPalette pal = Panel3->palette();
    pal.setColor(QPalette::Window, bgr(0x3E261C));
    pal.setColor(QPalette::WindowText, bgr(0x171717));
    Panel3->setPalette(pal);
    // Changes only the WindowText colour of one label's own palette, leaving the rest of that
    // palette as inherited.
    auto colour = [](QLabel *l, quint32 value) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, bgr(value));
        l->setPalette(p);
    };
    QFont f = font();
    // The product name is 6 points above the base font; the version number below is 2 points above
    // it.
    f.setPointSizeF(f.pointSizeF() + 6);
    f.setBold(true);
    lbl_CV->setFont(f);
    colour(lbl_CV, 0xFFFFFF);
    f = font();
    f.setPointSizeF(f.pointSizeF() + 2);
    f.setBold(true);
    lbl_VersionNumber->setFont(f);
    colour(lbl_VersionNumber, 0xFFFFFF);
    colour(lbl_Version, 0xFAFAFA);
    f = font();
    f.setUnderline(true);
    Label1->setFont(f);
    colour(Label1, 0xEAB784);
    QApplication::processEvents();

    // GetLangString takes a section, a key and the text to use when the language file has none.
    setWindowTitle(GetLangString(QStringLiteral("Welcome Hints"), QStringLiteral("About"), QStringLiteral("About")));
    // For example "Version" + ": " + "18.7" gives "Version: 18.7"; a language file with
    // Version=Fassung gives "Fassung: 18.7".
    lbl_VersionNumber->setText(GetLangString(QStringLiteral("Welcome About"), QStringLiteral("Version"),
                                             QStringLiteral("Version"))
                               + QLatin1String(": ") + versionText());
    // The short date follows the default QLocale at this moment, so it is fixed for the life of
    // the box.
    lbl_Version->setText(GetLangString(QStringLiteral("v4.0"), QStringLiteral("Compiled"), QStringLiteral("Compiled on"))
                         + QLatin1Char(' ') + QLocale().toString(buildDate(), LocaleFormat::shortDateFormat())
                         + QLatin1String("\n\n")
                         + QStringLiteral("Corvanth is free software for writing and inspecting discs.\n"
                                          "It comes with no warranty of any kind."));
    Label1->setText(webAddress());
    lbl_CV->setText(QStringLiteral("Corvanth"));
}

void Tfrm_About::keyPressEvent(QKeyEvent *)
{
    // Every key closes, whatever it is, since the event itself is never read.
    close();
}

bool Tfrm_About::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release is caught; presses and every other event go to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1)
            Label1Click();
        else
            lbl_NoticeClick();
        // Returning true consumes the release, so the watched widget never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_About::lbl_NoticeClick()
{
    close();
}

void Tfrm_About::Label1Click()
{
    // A failure to open the site is not reported.
    Seam::shellOpen(webAddress());
    // The box stays open after the link is followed.
    QApplication::processEvents();
}
