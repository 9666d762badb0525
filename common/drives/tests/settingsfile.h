#pragma once
// The settings file of a window test's clean world, written before a window
// reads it and read back after the window wrote it.
#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/support/testfiles.h"
#include "platform/appfolders.h"

struct SettingsFileAccess {
    static void writeSettings(const QByteArray &bytes)
    {
        TestFiles::writeFile(AppFolders::settingsFilePath(), bytes);
    }

    static QByteArray settingsBytes()
    {
        QFile file(AppFolders::settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
