#include "sound/sound_frame.h"

#include "core/vector_math.h"
#include "sound/sound.h"

void UpdateListenerAndMusic(const World& world)
{
    // Without InitSound (tests of the frame loop) there is nothing to steer.
    if (AudioSystem == nullptr)
        return;
    Vec4 forward = HeadingVector(world.player.yaw);
    Vec4 up = {0.0f, 0.0f, 1.0f, 0.0f};
    SoundSystemSet3DListenerAttributes(AudioSystem, WorldToSound(world.player.position), WorldToSound(forward),
                                  WorldToSound(up));
    SoundSystemUpdate(AudioSystem);
    // Only the result counts: the music's channel is gone once it has ended.
    bool playing;
    if (SoundChannelIsPlaying(MusicChannel, &playing) != SOUND_OK)
        StartMusic();
}
