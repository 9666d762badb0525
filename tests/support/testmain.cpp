// Test entry point shared by every test binary.
//
// Test discovery runs the binaries outside ctest's environment, so the
// offscreen platform and a private settings folder are set here, before Qt
// starts, rather than in CMake.
//
// Prompts through the UI seam are answered only by what a test queued (see
// platform/uiseamscript.h): an unexpected prompt fails the running test at
// once and is answered with its cancel answer, and an answer queued but never
// used fails the test when it ends.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/uiseamscript.h"

#include <cstdlib>

namespace {

class SeamGuard : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { Seam::Script::reset(); }
    // Runs before the result printer's OnTestEnd (listeners end in reverse
    // order), so a failure added here still belongs to the test.
    void OnTestEnd(const ::testing::TestInfo &) override { Seam::Script::verifyDone(); }
};

} // namespace

int main(int argc, char **argv)
{
    // Always the offscreen platform; a test binary may give it options (a
    // screen of its own size) by setting CORVANTH_TEST_OFFSCREEN before main.
    const QByteArray offscreen = qgetenv("CORVANTH_TEST_OFFSCREEN");
    setenv("QT_QPA_PLATFORM", ("offscreen" + (offscreen.isEmpty() ? QByteArray() : ":" + offscreen)).constData(), 1);
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // A private runtime folder as well (Qt wants one, owned by us, mode 0700).
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 2;
    setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    // No sound reaches the desktop's server, and none is started on demand:
    // a test that listens starts its own (engine/playback/tests/soundserver.h).
    const QByteArray noSound = "unix:" + runtime.path().toLocal8Bit() + "/no-sound-server";
    setenv("PULSE_SERVER", noSound.constData(), 1);
    // Anything that would reach the desktop (shutdown, launcher, shell open)
    // checks this before acting.
    setenv("CORVANTH_TEST_MODE", "1", 1);

    ::testing::InitGoogleTest(&argc, argv);
    Seam::Script::setFailureHook([](const QString &description) {
        ADD_FAILURE() << description.toStdString();
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamGuard);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
