#include "app/sound_frame.h"

#include <cmath>

#include "core/player.h"
#include "sound/sound.h"

void UpdateListenerAndMusic()
{
    // Without InitSound (tests of the frame loop) there is nothing to steer.
    if (AudioSystem == nullptr)
        return;
    float fx = -std::sin(Player.yaw);
    float fy = std::cos(Player.yaw);
    float length = std::sqrt(fx * fx + fy * fy) + 1e-7f;
    Vec4 forward = {fx / length, fy / length, 0.0f, 0.0f};
    Vec4 up = {0.0f, 0.0f, 1.0f, 0.0f};
    SystemSet3DListenerAttributes(AudioSystem, WorldToSound(Player.position), WorldToSound(forward),
                                  WorldToSound(up));
    SystemUpdate(AudioSystem);
    // Only the result counts: the music's channel is gone once it has ended.
    bool playing;
    if (ChannelIsPlaying(MusicChannel, &playing) != SOUND_OK)
        StartMusic();
}
