#pragma once
// TWin7TaskProgressBar: a job's progress (or an error or paused state) on the
// program's taskbar button, through the seam's launcher-entry channel. When
// there is no window or no channel every writer only stores its field.
//
// Style numbers sent: tbpsNone 0, tbpsIndeterminate 1, tbpsNormal 2,
// tbpsError 4, tbpsPaused 8. Created hidden with the main window and
// destroyed when it closes (which clears the button). User-interface thread.
#include <QtGlobal>

class QWidget;

enum TTaskBarProgressStyle { tbpsNone = 0, tbpsIndeterminate = 1, tbpsNormal = 2, tbpsError = 4, tbpsPaused = 8 };

class TWin7TaskProgressBar
{
public:
    explicit TWin7TaskProgressBar(QWidget *Handle);
    ~TWin7TaskProgressBar();
    TWin7TaskProgressBar(const TWin7TaskProgressBar &) = delete;
    TWin7TaskProgressBar &operator=(const TWin7TaskProgressBar &) = delete;

    int Max() const { return glMax; }
    void setMax(int value);
    quint8 Min() const { return glMin; }
    int Progress() const { return glValue; }
    void setProgress(int value);
    bool Marquee() const { return glMarquee; }
    void setMarquee(bool value);
    TTaskBarProgressStyle Style() const { return glStyle; }
    void setStyle(TTaskBarProgressStyle value);
    bool Visible() const { return glVisible; }
    void setVisible(bool value);

    QWidget *glHandle = nullptr;
    quint8 glMin = 0;
    int glMax = 100;
    int glValue = 0;
    TTaskBarProgressStyle glStyle = tbpsNone;
    bool glVisible = false;
    bool glMarquee = false;
    bool glTaskBarInterface = false; // the channel exists
};
