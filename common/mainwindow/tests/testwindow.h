#pragma once
// The smallest main window: the shared members with nothing of a program.
#include "common/mainwindow/mainwindowbase.h"

class TestWindow : public TMainWindowBase
{
public:
    int startUps = 0;
    void StartUp() override { ++startUps; }
};
