#pragma once
// One coloured line at the end of a log (the main windows' and the drive
// repair window's): on a log marked dark the four standard colours are
// swapped for lighter tones that stay readable; black becomes the given
// plain text colour (the window's button text). The log scrolls to the new
// line. Events are not processed here: each caller decides whether it may.
//
// Thread: user-interface thread.
#include <QColor>
#include <QString>

class QTextEdit;
class QWidget;

namespace VisualStyle {

// The colour a line of `color` (a ColorValue) is written in on `log`.
quint32 logLineColor(const QWidget *log, quint32 color, const QColor &plainText);

void appendLogLine(QTextEdit *log, const QString &line, quint32 color, const QColor &plainText);

} // namespace VisualStyle
