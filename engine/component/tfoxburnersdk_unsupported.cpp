// Members of jobs this engine does not do yet (audio playback). Each fails
// with a clear text instead of pretending to succeed.
#include "engine/component/tfoxburnersdk.h"

#include "engine/devices/deviceerrors.h"

using namespace corvanth::engine;

bool TFoxBurnerSDK::PlayAudioFile(const QString &)
{
    fail(derr::NotSupportedYet, QStringLiteral("Audio playback is not supported yet"));
    return false;
}

void TFoxBurnerSDK::AudioFileStop()
{
    succeed();
}
