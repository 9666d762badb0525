// Members of jobs this engine does not do yet (audio projects). Each fails
// with a clear text instead of pretending to succeed.
#include "engine/component/tfoxburnersdk.h"

#include "engine/devices/deviceerrors.h"

using namespace corvanth::engine;

bool TFoxBurnerSDK::LoadBassPlugin(const QString &)
{
    // Decoder plug-ins of another platform: accepted and ignored.
    succeed();
    return true;
}

int TFoxBurnerSDK::GetPlayTime(const QString &)
{
    fail(derr::NotSupportedYet, QStringLiteral("Audio files are not supported yet"));
    return 0;
}

bool TFoxBurnerSDK::PlayAudioFile(const QString &)
{
    fail(derr::NotSupportedYet, QStringLiteral("Audio playback is not supported yet"));
    return false;
}

void TFoxBurnerSDK::AudioFileStop()
{
    succeed();
}

void TFoxBurnerSDK::SetWriteCDTextInUnicode(bool value)
{
    m_cdTextUnicode = value;
    succeed();
}

bool TFoxBurnerSDK::SetAudioFileProperty(const QString &, const QString &, const QString &, const QString &,
                                         const QString &, const QString &, const QString &, const QString &, int,
                                         const QStringList &)
{
    fail(derr::NotSupportedYet, QStringLiteral("Audio projects are not supported yet"));
    return false;
}
