#pragma once
// Where a main window opens: its designed or restored size, made small
// enough that the window with its frame lies inside the screen's available
// area (without panels and docks), and centred there. A 880x680 window on a
// 1024x600 screen would otherwise open with its title bar and menu above
// the screen, out of reach. The pure part is a function of sizes; Place
// applies it to a window about to be shown. User-interface thread.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowFit {

// What the window manager adds around the client area. It is known only
// once the window is mapped, so a placement before that reserves this much:
// a title bar and borders, as the common desktops draw them.
inline constexpr QMargins FrameAllowance{4, 32, 4, 8};

struct Placement {
    QPoint framePos; // the frame's top-left corner, the allowance included
    QSize client;    // the client area
};

// The placement of a window wanting `client`, never smaller than `minimum`
// while that fits, inside `available`: centred there, or over `centre`
// (a dialog over its owner) as far as the area allows.
Placement Fit(const QSize &client, const QSize &minimum, const QRect &available, const QMargins &frame = FrameAllowance,
              const QPoint *centre = nullptr);

// Fits and centres a top-level window on the available area of its screen;
// a maximised window is left to the window manager.
void Place(QWidget *window);
// Fits a dialog to its screen and centres it over `owner`.
void PlaceOver(QWidget *dialog, const QWidget *owner);

} // namespace WindowFit
