/*
 * Keeps the progress fields and, when both a window and the desktop's taskbar channel exist,
 * mirrors each change to the seam as a state number or a value/total pair. setVisible and
 * setMarquee work through setStyle, and a value is sent only outside marquee mode.
 */
#include "common/taskprogress/twin7taskprogressbar.h"

#include "platform/uiseam.h"

TWin7TaskProgressBar::TWin7TaskProgressBar(QWidget *Handle)
{
    // The channel is opened only here; without it no later setter reaches the seam.
    if (Handle && Seam::taskbarAvailable()) {
        glHandle = Handle;
        glTaskBarInterface = true;
        Seam::taskbarSetState(glHandle, tbpsNone);
    }
    glMin = 0;
    glMax = 100;
    glValue = 10;
    glStyle = tbpsNormal;
    // With glVisible still false, this pair sends normal and then none, so the bar starts hidden.
    setStyle(glStyle);
    setVisible(glVisible);
}

TWin7TaskProgressBar::~TWin7TaskProgressBar()
{
    if (glTaskBarInterface && glHandle)
        Seam::taskbarSetState(glHandle, tbpsNone);
}

void TWin7TaskProgressBar::setProgress(int value)
{
    if (!glTaskBarInterface || !glHandle)
        return;
    glValue = value;
    if (!glMarquee)
        Seam::taskbarSetValue(glHandle, quint64(qint64(value)), quint64(qint64(glMax)));
}

void TWin7TaskProgressBar::setMax(int value)
{
    glMax = value;
    setProgress(glValue);
}

void TWin7TaskProgressBar::setStyle(TTaskBarProgressStyle value)
{
    if (glTaskBarInterface && glHandle)
        Seam::taskbarSetState(glHandle, value);
    glStyle = value;
}

void TWin7TaskProgressBar::setVisible(bool value)
{
    if (!value)
        setStyle(tbpsNone);
    else if (glStyle != tbpsNormal)
        setStyle(tbpsNormal);
    glVisible = value;
}

void TWin7TaskProgressBar::setMarquee(bool value)
{
    if (value) {
        setStyle(tbpsIndeterminate);
        glMarquee = true;
        return;
    }
    // Cleared first so that the stored value is sent again.
    glMarquee = false;
    setStyle(tbpsNone);
    if (glVisible) {
        setProgress(glValue);
        setStyle(tbpsNormal);
    }
}
