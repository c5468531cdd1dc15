/*
 * Checks on sound channel handles: whether one is still accepted, playing or not, and whether two
 * match.
 */
#pragma once

#include "sound/sound_system.h"

inline bool IsValid(SoundChannel channel)
{
    bool playing = false;
    return SoundChannelIsPlaying(channel, &playing) == SoundOk;
}

inline bool SameChannel(SoundChannel a, SoundChannel b)
{
    return a.system == b.system && a.voice == b.voice && a.generation == b.generation;
}
