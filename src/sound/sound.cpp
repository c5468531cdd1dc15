#include "sound/sound.h"

#include <cstdio>
#include <string>

#include "core/data_files.h"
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
    PriorityGrowl,
    PrioritySplat,
    PriorityNoMonsters,
    PriorityTaunt,
    PriorityExplosion,
    PriorityBite,
    PriorityIntro,
    PriorityMusic,
};

// A failing call ends the game; one about a file names it.
static void Check(SoundResult result)
{
    if (result != SoundOk)
        PlatformFatal("FMOD error! (%d) %s\n", (int)result, SoundErrorString(result));
}

static void CheckFile(SoundResult result, SoundSystem* system, const char* path)
{
    if (result == SoundOk)
        return;
    const char* problem = SoundFileProblem(system);
    PlatformFatal("FMOD error! (%d) %s\n%s%s%s\n", (int)result, SoundErrorString(result),
                  EscapeControls(path).c_str(), *problem ? ": " : "", problem);
}

static Sound* LoadSound(SoundSystem* system, const char* gamePath, uint32_t mode, SoundPriority priority,
                        SoundGroup* group = nullptr)
{
    std::string path = PlatformFilePath(gamePath);
    Sound* sound = nullptr;
    CheckFile(SoundSystemCreateSound(system, path.c_str(), mode, &sound), system, path.c_str());
    SoundSetPriority(sound, priority);
    SoundSetGroup(sound, group);
    return sound;
}

// A numbered set of files, "%d" counting from 0.
static void LoadSoundSet(SoundSystem* system, const char* format, uint32_t mode, SoundPriority priority, Sound** sounds,
                         int count, SoundGroup* group = nullptr)
{
    for (int i = 0; i < count; i++) {
        char gamePath[100];
        std::snprintf(gamePath, sizeof gamePath, format, i);
        sounds[i] = LoadSound(system, gamePath, mode, priority, group);
    }
}

// The system InitSound made last, released at exit unless released before:
// before OpenAL's own clean-up, which reports a device still open on the
// player's terminal. Made at the first InitSound, so it is undone first.
struct ExitRelease {
    SoundSystem* system = nullptr;
    ~ExitRelease()
    {
        if (system != nullptr)
            SoundSystemRelease(system);
    }
};

static ExitRelease& ReleasedAtExit()
{
    static ExitRelease release;
    return release;
}

void InitSound(GameAudio& audio)
{
    InitSoundOn(audio, SoundOutputDevice);
}

static void LoadGrowls(GameAudio& audio)
{
    SoundGroup* growls = nullptr;
    Check(SoundSystemCreateSoundGroup(audio.system, GROWL_VOICES, &growls));
    SoundGroupSetCrowd(growls, GROWL_CROWD);
    LoadSoundSet(audio.system, GROWL_SOUND, SOUND_MODE_3D, PriorityGrowl, audio.growls, GROWL_SOUNDS, growls);
    for (Sound* growl : audio.growls)
        SoundSetDuckedGain(growl, GROWL_DUCKED_GAIN);
}

void InitSoundOn(GameAudio& audio, SoundOutputKind output)
{
    ExitRelease& atExit = ReleasedAtExit();
    audio = GameAudio{};
    Check(SoundSystemCreate(&audio.system));
    atExit.system = audio.system;
    Check(SoundSystemInit(audio.system, CHANNEL_COUNT, output));
    audio.intro = LoadSound(audio.system, INTRO_SOUND, SOUND_MODE_2D, PriorityIntro);
    // A 2D sound: its place is not heard.
    PlaySoundAt(audio, audio.intro, Vec4{});
    audio.boom = LoadSound(audio.system, BOOM_SOUND, SOUND_MODE_3D, PriorityExplosion);
    SoundSet3DMinMaxDistance(audio.boom, BOOM_FULL_DISTANCE, SOUND_MAX_DISTANCE);
    SoundSetDefaultVolume(audio.boom, BOOM_VOLUME);
    SoundSetDucksOthers(audio.boom, true);
    audio.hit = LoadSound(audio.system, HIT_SOUND, SOUND_MODE_2D, PriorityBite);
    SoundSetRepeatGap(audio.hit, BITE_REPEAT_GAP);
    LoadSoundSet(audio.system, TAUNT_SOUND, SOUND_MODE_2D, PriorityTaunt, audio.taunts, TAUNT_SOUNDS);
    audio.no_monsters = LoadSound(audio.system, NO_MONSTERS_SOUND, SOUND_MODE_2D, PriorityNoMonsters);
    audio.splat = LoadSound(audio.system, SPLAT_SOUND, SOUND_MODE_3D, PrioritySplat);
    LoadGrowls(audio);
    // Looped inside the sound layer, without a gap; the frame's restart is
    // for a music that stopped all the same.
    audio.music = LoadSound(audio.system, MUSIC_FILE, SOUND_MODE_STREAM | SOUND_MODE_LOOP, PriorityMusic);
    SoundSetDuckedGain(audio.music, MUSIC_DUCKED_GAIN);
    StartMusic(audio);
}

void ReleaseSound(GameAudio& audio)
{
    if (audio.system != nullptr)
        SoundSystemRelease(audio.system);
    if (ReleasedAtExit().system == audio.system)
        ReleasedAtExit().system = nullptr;
    audio = GameAudio{};
}

void PlaySoundAt(GameAudio& audio, Sound* sound, Vec4 position)
{
    // Gameplay run without InitSound, as in its tests, is silent. Placed
    // before its voice is chosen, so that its distance counts; the sound
    // layer may leave it unheard.
    if (sound == nullptr)
        return;
    SoundChannel channel;
    Check(SoundSystemPlaySoundAt(audio.system, sound, WorldToSound(position), false, &channel));
}

void StartMusic(GameAudio& audio)
{
    // The music plays from what InitSound read of its file: a restart reads
    // nothing from disk, so the file may be gone by now.
    Check(SoundSystemPlaySound(audio.system, audio.music, false, &audio.music_channel));
    SoundChannelSetVolume(audio.music_channel, MUSIC_VOLUME);
}

SoundVector WorldToSound(Vec4 v)
{
    const float scale = SOUND_UNITS_PER_WORLD_UNIT;
    return SoundVector{v.x * scale, v.z * scale, v.y * scale};
}
