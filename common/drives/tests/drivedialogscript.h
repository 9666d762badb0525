#pragma once
// For tests of whole program windows: every start-up scans the drives and
// reads the disc, each in a self-closing dialog. This lets every such run
// go on by itself for the rest of the test, wherever it falls among the
// prompts a test queues. Call it after the script was reset (SetUp).
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/uiseamscript.h"
#include "platform/uiseamstate.h"

inline void LetDriveDialogsRun()
{
    for (const char *name : {"frm_Init", "frm_ReadDisc"}) {
        Seam::detail::Answer a;
        a.kind = Seam::detail::Answer::Dialog;
        a.match = QString::fromLatin1(name);
        a.keepRunning = true;
        a.times = -1;
        Seam::detail::state().standing.push_back(std::move(a));
    }
}

// Lets the next insert-disc dialog run and leaves it with Cancel once the
// tray is open (Cancel waits for it); its two texts go to `message` and
// `media`.
inline void CancelNextInsertDialog(QString &message, QString &media)
{
    Seam::Script::runDialog(QStringLiteral("frm_Insert"), [&message, &media](QDialog &d) {
        message = d.findChild<QLabel *>(QStringLiteral("lbl_Message"))->text();
        media = d.findChild<QLabel *>(QStringLiteral("lbl_Media"))->text();
        auto *cancel = d.findChild<QPushButton *>(QStringLiteral("btn_Cancel"));
        QTimer::singleShot(0, &d, [cancel] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->isEnabled(); }, 30000));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
    });
}
