/*
 * Turns a result code into a fixed English sentence that the caller need not free.
 */
#include "sound/sound_system.h"

// Indexed by the result's value, so the order must match the enum's; a result added there without
// a text here would give a null pointer.
static const char* const RESULT_TEXTS[SoundResultCount] = {
    "No errors.",
    "An invalid parameter was passed to the sound system.",
    "The sound system has already been initialised.",
    "The sound system has not been initialised.",
    "File not found.",
    "Unsupported or undecodable sound file.",
    "The sound file could not be read to its end, or holds no sound.",
    "Neither a sound device nor the silent output could be opened.",
    "Not enough memory or mixer resources.",
    "The channel is no longer valid: its sound has ended or its voice was taken.",
    "No channel is free: every voice plays a sound that may not be interrupted.",
};

const char* SoundErrorString(SoundResult result)
{
    // SoundResultCount itself is refused too, being one past the last text.
    if (result < 0 || result >= SoundResultCount)
        return "Unknown sound system error.";
    return RESULT_TEXTS[result];
}
