/*
 * Reads a style file as text, cuts off the style sheet after a [StyleSheet] line, parses the rest
 * as INI, and accepts it only with a non-empty Name and six '#' colours. applyTheme builds the
 * path, reads the file, stores the result in a process-wide registry keyed by the style's internal
 * Name, then activates it. activate turns the stored colours into an application palette and
 * installs the sheet, and the registry's active entry is what activeStyle reports. Log widgets are
 * marked dark by a dynamic property that isLogDark reads back.
 */
#include "common/style/visualstyle.h"

#include "common/lang/language.h"
#include "common/lang/meminifile.h"
#include "platform/appfolders.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace VisualStyle {

namespace {

const char *const DarkLogProperty = "corvanthStyledLogBackground";

// loaded is keyed by the internal Name, so a second file with the same Name replaces the first;
// active holds a copy of the last activated entry.
struct Registry
{
    QHash<QString, StyleInfo> loaded;
    std::optional<StyleInfo> active;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// "[StyleSheet]" ends the INI part: everything after it belongs to the sheet.
void splitStyleSheet(const QString &text, QString *iniPart, QString *sheet)
{
    // Only the first [StyleSheet] line counts. It is matched after trimming and ignoring case, so
    // a trailing CR or spaces do not hide it. For the tests' GoodStyle, the sheet becomes the
    // single QToolTip line with its trailing newline trimmed.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().compare(QLatin1String("[StyleSheet]"), Qt::CaseInsensitive) == 0) {
            *iniPart = lines.mid(0, i).join(QLatin1Char('\n'));
            *sheet = lines.mid(i + 1).join(QLatin1Char('\n')).trimmed();
            return;
        }
    }
    *iniPart = text;
    sheet->clear();
}

bool readColor(const MemIniFile &ini, const char *key, QColor *out)
{
    const QString text = ini.readString(QStringLiteral("Colors"), QString::fromLatin1(key), QString());
    // Requiring '#' rejects colour names such as red, which QColor::fromString would accept; a
    // missing key reads as empty and fails here too.
    if (!text.startsWith(QLatin1Char('#')))
        return false;
    *out = QColor::fromString(text);
    return out->isValid();
}

QPalette paletteOf(const StyleInfo &s)
{
    QPalette p = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    // Active and Inactive get the same colours, so a window losing focus keeps its look; the
    // Disabled group is set after the loop.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, s.btnFace);
        p.setColor(g, QPalette::WindowText, s.windowText);
        p.setColor(g, QPalette::Base, s.window);
        p.setColor(g, QPalette::AlternateBase, s.btnFace);
        p.setColor(g, QPalette::Text, s.windowText);
        p.setColor(g, QPalette::Button, s.hot);
        p.setColor(g, QPalette::ButtonText, s.windowText);
        p.setColor(g, QPalette::Highlight, s.focused);
        p.setColor(g, QPalette::HighlightedText, s.windowText);
        p.setColor(g, QPalette::ToolTipBase, s.window);
        p.setColor(g, QPalette::ToolTipText, s.windowText);
        // darker(140) divides the brightness by 1.4: window text of #EEEEEE gives placeholders of
        // #AAAAAA.
        p.setColor(g, QPalette::PlaceholderText, s.windowText.darker(140));
        p.setColor(g, QPalette::Light, s.hot.lighter(130));
        p.setColor(g, QPalette::Midlight, s.hot.lighter(115));
        p.setColor(g, QPalette::Mid, s.pressed);
        p.setColor(g, QPalette::Dark, s.pressed.darker(130));
        p.setColor(g, QPalette::Shadow, s.pressed.darker(200));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, s.windowText.darker(170));
    p.setColor(QPalette::Disabled, QPalette::Text, s.windowText.darker(170));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, s.windowText.darker(170));
    p.setColor(QPalette::Disabled, QPalette::Window, s.btnFace);
    p.setColor(QPalette::Disabled, QPalette::Base, s.btnFace);
    p.setColor(QPalette::Disabled, QPalette::Button, s.btnFace);
    return p;
}

} // namespace

std::optional<StyleInfo> readStyleFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString iniPart, sheet;
    splitStyleSheet(Lang::decodeText(f.readAll(), 0), &iniPart, &sheet);
    const MemIniFile ini(iniPart);

    StyleInfo s;
    // The Name is trimmed, so a Name of only spaces fails like an empty one.
    s.name = ini.readString(QStringLiteral("Style"), QStringLiteral("Name"), QString()).trimmed();
    if (s.name.isEmpty())
        return std::nullopt;
    if (!readColor(ini, "ButtonHot", &s.hot) || !readColor(ini, "ButtonFocused", &s.focused)
        || !readColor(ini, "ButtonPressed", &s.pressed) || !readColor(ini, "WindowText", &s.windowText)
        || !readColor(ini, "Window", &s.window) || !readColor(ini, "BtnFace", &s.btnFace))
        return std::nullopt;
    s.styleSheet = sheet;
    return s;
}

bool activate(const QString &name)
{
    const auto it = registry().loaded.constFind(name);
    if (it == registry().loaded.constEnd())
        return false;
    registry().active = *it;
    QApplication::setPalette(paletteOf(*it));
    // The palette is set in any case; the sheet only when the running application object is a
    // QApplication.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(it->styleSheet);
    return true;
}

std::optional<StyleInfo> activeStyle()
{
    return registry().active;
}

QString themePath(const QString &themeName)
{
    // No separator is added here: the themes folder path already ends in '/', as the tests'
    // expected path shows.
    return AppFolders::themesFolder() + themeName + QLatin1String(".vsf");
}

std::optional<StyleInfo> applyTheme(const QString &themeName)
{
    const auto s = readStyleFile(themePath(themeName));
    if (!s)
        return std::nullopt;
    registry().loaded.insert(s->name, *s);
    if (!activate(s->name))
        return std::nullopt;
    return activeStyle();
}

void setLogBackground(QWidget *log, const QColor &color)
{
    if (!log)
        return;
    QPalette p = log->palette();
    p.setColor(QPalette::Base, color);
    log->setPalette(p);
    log->setProperty(DarkLogProperty, true);
}

bool isLogDark(const QWidget *log)
{
    return log && log->property(DarkLogProperty).toBool();
}

// %4 fills both the disabled background and the border, so a disabled button shows no separate
// frame; QColor::name writes each colour as #rrggbb.
QString glassButtonSheet(const StyleInfo &style)
{
    return QStringLiteral("QToolButton { background-color: %1; border: 1px solid %2; border-radius: 3px; }"
                          "QToolButton:pressed { background-color: %3; }"
                          "QToolButton:disabled { background-color: %4; border-color: %4; }")
        .arg(style.hot.name(), style.focused.name(), style.pressed.name(), style.btnFace.name());
}

} // namespace VisualStyle
