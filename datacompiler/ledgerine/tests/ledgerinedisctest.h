#pragma once
// The data disc window against a virtual recorder "E" in a private drive
// folder, in a clean program and settings folder (ProgramWindowTest),
// started with a command line; RunTool reads what it wrote with an
// independent tool. Derived fixtures insert a disc and write the settings.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/drives/tests/programwindowtest.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/ledgerine/commandline.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"
#include "tests/support/runtool.h"

class LedgerineDiscTest : public ProgramWindowTest<Tfrm_Main>
{
protected:
    bool JobRunning() const override { return window->BurnRoad->JobRunning(); }

    Tfrm_Main &start(const QStringList &parameters) { return showWith(parameters); }
};
