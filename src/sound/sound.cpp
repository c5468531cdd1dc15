#include "sound/sound.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game_state.h"
#include "platform/platform.h"

constexpr int32_t CHANNEL_COUNT = 100;
constexpr float MUSIC_VOLUME = 0.1f;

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
        PlatformFatal(-1, "FMOD error! (%d) %s\n%s\n", (int)result, SoundErrorString(result), path);
    PlatformFatal(-1, "FMOD error! (%d) %s\n", (int)result, SoundErrorString(result));
}

static Sound* LoadSound(const char* gamePath, uint32_t mode)
{
    std::string path = PlatformFilePath(gamePath);
    Sound* sound = nullptr;
    Check(SoundSystemCreateSound(AudioSystem, path.c_str(), mode, &sound), path.c_str());
    return sound;
}

// A numbered set of files, "%d" counting from 0.
static void LoadSoundSet(const char* format, uint32_t mode, Sound** sounds, int count)
{
    for (int i = 0; i < count; i++) {
        char gamePath[100];
        std::snprintf(gamePath, sizeof gamePath, format, i);
        sounds[i] = LoadSound(gamePath, mode);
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
    IntroSound = LoadSound("data\\sounds\\intro.wav", SOUND_MODE_2D);
    PlaySoundAt(IntroSound, Game.player.position);
    BoomSound = LoadSound("data\\sounds\\boom.wav", SOUND_MODE_3D);
    HitSound = LoadSound("data\\sounds\\hit.wav", SOUND_MODE_2D);
    LoadSoundSet("data\\sounds\\kto_iz_nas_%d.wav", SOUND_MODE_2D, TauntSounds, TAUNT_SOUNDS);
    NoMonstersSound = LoadSound("data\\sounds\\no_monsters.wav", SOUND_MODE_2D);
    SplatSound = LoadSound("data\\sounds\\splat.wav", SOUND_MODE_3D);
    LoadSoundSet("data\\sounds\\z00%d.wav", SOUND_MODE_3D, GrowlSounds, GROWL_SOUNDS);
    MusicSound = LoadSound("data\\music\\music.mp3", SOUND_MODE_STREAM);
    StartMusic();
}

void PlaySoundAt(Sound* sound, Vec4 position)
{
    // Gameplay run without InitSound, as in its tests, is silent.
    if (sound == nullptr)
        return;
    SoundChannel channel;
    Check(SoundSystemPlaySound(AudioSystem, sound, true, &channel));
    SoundChannelSet3DAttributes(channel, WorldToSound(position));
    SoundChannelSetPaused(channel, false);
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
    return SoundVector{v.x * 0.5f, v.z * 0.5f, v.y * 0.5f};
}
