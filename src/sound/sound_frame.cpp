#include "sound/sound_frame.h"

#include "core/vector_math.h"
#include "sound/sound.h"

void UpdateListenerAndMusic(const World& world, GameAudio& audio)
{
    // Without InitSound (tests of the frame loop) there is nothing to steer.
    if (audio.system == nullptr)
        return;
    Vec4 forward = HeadingVector(world.player.yaw);
    Vec4 up = {0.0f, 0.0f, 1.0f, 0.0f};
    SoundSystemSet3DListenerAttributes(audio.system, WorldToSound(world.player.position), WorldToSound(forward),
                                       WorldToSound(up));
    SoundSystemUpdate(audio.system);
    // Only the result counts: the music's channel is gone once it has ended.
    bool playing;
    if (SoundChannelIsPlaying(audio.music_channel, &playing) != SoundOk)
        StartMusic(audio);
}
