#include "common/style/logline.h"
#include "common/settings/colorvalue.h"
#include "common/style/visualstyle.h"
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace VisualStyle {

quint32 logLineColor(const QWidget *log, quint32 color, const QColor &plainText)
{
    if (!isLogDark(log))
        return color;
    switch (color) {
    case ColorValue::Black:
        return ColorValue::fromColor(plainText);
    case ColorValue::Blue:
        return 0xE4A262;
    case ColorValue::Green:
        return 0x82DD37;
    case ColorValue::Red:
        return 0x6161E4;
    default:
        return color;
    }
}

void appendLogLine(QTextEdit *log, const QString &line, quint32 color, const QColor &plainText)
{
    log->moveCursor(QTextCursor::End);
    log->setTextColor(ColorValue::toColor(logLineColor(log, color, plainText)));
    // Not QTextEdit::append: it takes a line that looks like markup as
    // markup, and file names such as "a<b>x.txt" would lose their text.
    QTextCursor end = log->textCursor();
    if (log->document()->isEmpty())
        end.setCharFormat(log->currentCharFormat());
    else
        end.insertBlock(end.blockFormat(), log->currentCharFormat());
    end.insertText(line);
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

} // namespace VisualStyle
