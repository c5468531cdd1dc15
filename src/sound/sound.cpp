#include "sound/sound.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/data_files.h"
#include "core/game_state.h"
#include "core/printable.h"
#include "platform/platform.h"

constexpr int32_t CHANNEL_COUNT = 100;
constexpr float MUSIC_VOLUME = 0.1f;
// A sound unit is two world units.
constexpr float SOUND_UNITS_PER_WORLD_UNIT = 0.5f;
// A crowd of growls is heard as a crowd on this many voices, and leaves the
// others to the rest.
constexpr int32_t GROWL_VOICES = 12;
// Every monster near asks for growls many times a second. A growl plays at
// least 0.3 s, so that the crowd's voices change at most 40 times a second,
// and then gives its voice only to one four times as audible; a monster
// walks at most 3 units a second (4.5 on a slope), so a growl asked for
// within that of one playing is that monster's own, or its neighbour's.
constexpr SoundCrowd GROWL_CROWD = {0.3f, 4.0f, 0.5f * SOUND_UNITS_PER_WORLD_UNIT, 4.5f * SOUND_UNITS_PER_WORLD_UNIT};
// Your own bombs land 14 to 32 units away: up to 12 units a blast is at its
// full level, which is kept below full scale with a bite on top.
constexpr float BOOM_FULL_DISTANCE = 12.0f * SOUND_UNITS_PER_WORLD_UNIT;
constexpr float BOOM_VOLUME = 0.7f;
// While a blast plays, the growls and, less, the music make way for it.
constexpr float GROWL_DUCKED_GAIN = 0.3f;
constexpr float MUSIC_DUCKED_GAIN = 0.6f;
// Monsters biting in one frame are heard as one bite.
constexpr float BITE_REPEAT_GAP = 0.05f;

// Who keeps a voice when there are more sounds than voices: the higher.
enum SoundPriority : int32_t {
    PRIORITY_GROWL,
    PRIORITY_SPLAT,
    PRIORITY_NO_MONSTERS,
    PRIORITY_TAUNT,
    PRIORITY_EXPLOSION,
    PRIORITY_BITE,
    PRIORITY_INTRO,
    PRIORITY_MUSIC,
};

Sound* IntroSound;
Sound* BoomSound;
Sound* HitSound;
Sound* TauntSounds[TAUNT_SOUNDS];
Sound* NoMonstersSound;
Sound* SplatSound;
Sound* GrowlSounds[GROWL_SOUNDS];
Sound* MusicSound;

SoundSystem* AudioSystem;
SoundChannel MusicChannel;

// A failing call ends the game; one about a file names it.
static void Check(SoundResult result, const char* path = nullptr)
{
    if (result == SOUND_OK)
        return;
    if (path != nullptr)
        PlatformFatal(-1, "FMOD error! (%d) %s\n%s%s%s\n", (int)result, SoundErrorString(result),
                      EscapeControls(path).c_str(), *SoundFileProblem() ? ": " : "", SoundFileProblem());
    PlatformFatal(-1, "FMOD error! (%d) %s\n", (int)result, SoundErrorString(result));
}

static Sound* LoadSound(const char* gamePath, uint32_t mode, SoundPriority priority, SoundGroup* group = nullptr)
{
    std::string path = PlatformFilePath(gamePath);
    Sound* sound = nullptr;
    Check(SoundSystemCreateSound(AudioSystem, path.c_str(), mode, &sound), path.c_str());
    SoundSetPriority(sound, priority);
    SoundSetGroup(sound, group);
    return sound;
}

// A numbered set of files, "%d" counting from 0.
static void LoadSoundSet(const char* format, uint32_t mode, SoundPriority priority, Sound** sounds, int count,
                         SoundGroup* group = nullptr)
{
    for (int i = 0; i < count; i++) {
        char gamePath[100];
        std::snprintf(gamePath, sizeof gamePath, format, i);
        sounds[i] = LoadSound(gamePath, mode, priority, group);
    }
}

// Run before OpenAL's own clean-up at exit, which reports a device still
// open on the player's terminal.
static void ReleaseSoundAtExit()
{
    if (AudioSystem != nullptr)
        SoundSystemRelease(AudioSystem);
    AudioSystem = nullptr;
}

void InitSound()
{
    InitSoundOn(SOUND_OUTPUT_DEVICE);
}

void InitSoundOn(SoundOutputKind output)
{
    static bool releaseRegistered = false;
    if (!releaseRegistered)
        std::atexit(ReleaseSoundAtExit);
    releaseRegistered = true;
    Check(SoundSystemCreate(&AudioSystem));
    Check(SoundSystemInit(AudioSystem, CHANNEL_COUNT, output));
    IntroSound = LoadSound(INTRO_SOUND, SOUND_MODE_2D, PRIORITY_INTRO);
    PlaySoundAt(IntroSound, Game.player.position);
    BoomSound = LoadSound(BOOM_SOUND, SOUND_MODE_3D, PRIORITY_EXPLOSION);
    SoundSet3DMinMaxDistance(BoomSound, BOOM_FULL_DISTANCE, SOUND_MAX_DISTANCE);
    SoundSetDefaultVolume(BoomSound, BOOM_VOLUME);
    SoundSetDucksOthers(BoomSound, true);
    HitSound = LoadSound(HIT_SOUND, SOUND_MODE_2D, PRIORITY_BITE);
    SoundSetRepeatGap(HitSound, BITE_REPEAT_GAP);
    LoadSoundSet(TAUNT_SOUND, SOUND_MODE_2D, PRIORITY_TAUNT, TauntSounds, TAUNT_SOUNDS);
    NoMonstersSound = LoadSound(NO_MONSTERS_SOUND, SOUND_MODE_2D, PRIORITY_NO_MONSTERS);
    SplatSound = LoadSound(SPLAT_SOUND, SOUND_MODE_3D, PRIORITY_SPLAT);
    SoundGroup* growls = nullptr;
    Check(SoundSystemCreateSoundGroup(AudioSystem, GROWL_VOICES, &growls));
    SoundGroupSetCrowd(growls, GROWL_CROWD);
    LoadSoundSet(GROWL_SOUND, SOUND_MODE_3D, PRIORITY_GROWL, GrowlSounds, GROWL_SOUNDS, growls);
    for (Sound* growl : GrowlSounds)
        SoundSetDuckedGain(growl, GROWL_DUCKED_GAIN);
    // Looped inside the sound layer, without a gap; the frame's restart is
    // for a music that stopped all the same.
    MusicSound = LoadSound(MUSIC_FILE, SOUND_MODE_STREAM | SOUND_MODE_LOOP, PRIORITY_MUSIC);
    SoundSetDuckedGain(MusicSound, MUSIC_DUCKED_GAIN);
    StartMusic();
}

void PlaySoundAt(Sound* sound, Vec4 position)
{
    // Gameplay run without InitSound, as in its tests, is silent. Placed
    // before its voice is chosen, so that its distance counts; the sound
    // layer may leave it unheard.
    if (sound == nullptr)
        return;
    SoundChannel channel;
    Check(SoundSystemPlaySoundAt(AudioSystem, sound, WorldToSound(position), false, &channel));
}

void StartMusic()
{
    // The music plays from what InitSound read of its file: a restart reads
    // nothing from disk, so the file may be gone by now.
    Check(SoundSystemPlaySound(AudioSystem, MusicSound, false, &MusicChannel));
    SoundChannelSetVolume(MusicChannel, MUSIC_VOLUME);
}

SoundVector WorldToSound(Vec4 v)
{
    const float scale = SOUND_UNITS_PER_WORLD_UNIT;
    return SoundVector{v.x * scale, v.z * scale, v.y * scale};
}
