// Test entry point shared by every test binary.
//
// Test discovery runs the binaries outside ctest's environment, so the
// offscreen platform and a private settings folder are set here, before Qt
// starts, rather than in CMake.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // Anything that would reach the desktop (shutdown, launcher, shell open)
    // checks this before acting.
    setenv("CORVANTH_TEST_MODE", "1", 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
