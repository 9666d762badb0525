// Listening to a track before it is burned.
#include "engine/component/tfoxburnersdk.h"

#include "engine/audio/audiodecoder.h"
#include "engine/playback/audioplayer.h"

using namespace corvanth::engine;

bool TFoxBurnerSDK::PlayAudioFile(const QString &FileName)
{
    // Opened here, so that a file that cannot be played says so at once and
    // leaves a playback that runs alone.
    auto dec = audio::AudioDecoder::open(FileName.toStdString());
    if (!dec) {
        fail(dec.error());
        return false;
    }
    // The player's thread starts with the first playback, not with every
    // component.
    if (!m_player)
        m_player = std::make_unique<playback::AudioPlayer>();
    m_player->play(std::move(*dec));
    succeed();
    return true;
}

void TFoxBurnerSDK::AudioFileStop()
{
    if (m_player)
        m_player->stop();
    succeed();
}

bool TFoxBurnerSDK::AudioPlaying() const
{
    return m_player && m_player->playing();
}
