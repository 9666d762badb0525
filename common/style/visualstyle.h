#pragma once
// Visual styles: our ".vsf" style files in the program folder's "themes/".
//
// A style file is a small INI text (read with the language files' rules;
// ";" starts a comment only at the beginning of a line):
//
//   [Style]
//   Name=Carbon Dark          the style's own name, by which it is activated
//   [Colors]                  each as "#RRGGBB":
//   ButtonHot=#3B4252         button body (hot state)
//   ButtonFocused=#5E81AC     button frame (focused state)
//   ButtonPressed=#2E3440     button pressed state
//   WindowText=#E5E9F0        system colour: window text
//   Window=#242933            system colour: window (edit) background
//   BtnFace=#2E3440           system colour: button face (form background)
//   [StyleSheet]              optional; every later line is a Qt style sheet
//
// A file is valid when it has a non-empty Name and all six colours parse.
// Loading registers it under its Name; activating a registered style sets
// the application's palette (and style sheet) for every window made from
// then on and the ones already open. A missing or invalid file changes
// nothing: the plain look stays.
//
// Thread: user-interface thread.
#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace VisualStyle {

struct StyleInfo
{
    QString name;
    QColor hot, focused, pressed;         // button colours by state
    QColor windowText, window, btnFace;   // system colours as the style defines them
    QString styleSheet;
};

// Validity test that also reads the style information; nullopt when the file
// is missing or not a valid style file.
std::optional<StyleInfo> readStyleFile(const QString &path);

// Activates a registered style by name; false when none is registered so.
bool activate(const QString &name);
// The active style, nullopt in the plain look.
std::optional<StyleInfo> activeStyle();

// The path ApplyTheme uses for a `Theme` value: the themes folder + name +
// ".vsf" (the name is used unchanged, a trailing ".vsf" is not removed).
QString themePath(const QString &themeName);

// Steps 1 to 3 of applying a theme: build the path, test, load, activate.
// Returns the active style's information, or nullopt (nothing changed).
std::optional<StyleInfo> applyTheme(const QString &themeName);

// The log's background is given the style's actual window colour; a log so
// marked writes its lines in the lighter colours meant for dark backgrounds.
void setLogBackground(QWidget *log, const QColor &color);
// The style sheet of the tool bars' glass buttons in a style's colours.
QString glassButtonSheet(const StyleInfo &style);
bool isLogDark(const QWidget *log);

} // namespace VisualStyle
