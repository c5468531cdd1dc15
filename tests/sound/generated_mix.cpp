/*
 * Plays scenes in the generated sounds frame by frame and keeps what was mixed. StartSound enters
 * the suite's folder and must come before the first frame; RunFrame then moves the clock, mixes up
 * to it and runs the sound step. A crowd asks for its growls between frames, and StopSound goes
 * back to the old directory and sets the clock to zero.
 */
#include "sound/generated_mix.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "core/player.h"
#include "sound/generated_sounds.h"
#include "sound/sound_frame.h"
#include "sound/sound_internal.h"
#include "world/world.h"

const Vec4 EYE = {1024.0f, 1024.0f, 20.0f, 0.0f};

Vec4 Around(float dx, float dy)
{
    return Vec4{EYE.x + dx, EYE.y + dy, EYE.z - 3.5f, 0.0f};
}

float Distance(Vec4 a, Vec4 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

void Crowd::Growl(GameAudio& audio, float frameDt)
{
    // A dt of 0.05 gives k = 11, so 30 monsters at 200 frames a second ask 30 * 200 / 11 = 545
    // times. The draws do not depend on the sound system, so two runs with the same crowd and
    // frames ask for the same growls.
    const unsigned k = (unsigned)(frameDt * 200.0 + 1.0);
    for (size_t i = 0; i < monsters.size(); i++)
        if (draws() % k == 0) {
            const uint64_t plays = audio.system->plays;
            if (before)
                before(i);
            PlaySoundAt(audio, audio.growls[draws() % GROWL_SOUNDS], monsters[i]);
            if (after)
                after(i);
            asked++;
            started += audio.system->plays != plays;
        }
}

Crowd MakeCrowd()
{
    Crowd crowd;
    for (int i = 0; i < 30; i++) {
        const float angle = 0.7f * (float)i;
        // 7 and 30 share no factor, so i * 7 % 30 takes each value from 0 to 29 once: monster 1
        // stands 5 + 7 * 7 / 29 = 6.7 units away.
        const float distance = 5.0f + 7.0f * (float)((i * 7) % 30) / 29.0f;
        crowd.monsters.push_back(Around(distance * std::cos(angle), distance * std::sin(angle)));
    }
    return crowd;
}

int CountVoicesOf(const GameAudio& audio, Sound* const* sounds, int count)
{
    int voices = 0;
    for (const Voice& voice : audio.system->voices)
        for (int i = 0; i < count; i++)
            voices += voice.sound == sounds[i];
    return voices;
}

SoundChannel ChannelOf(const GameAudio& audio, Sound* sound)
{
    const Voice* latest = nullptr;
    for (const Voice& voice : audio.system->voices)
        if (voice.sound == sound && (latest == nullptr || voice.started > latest->started))
            latest = &voice;
    if (latest == nullptr)
        return SoundChannel{};
    return SoundChannel{audio.system, (int32_t)(latest - audio.system->voices.data()), latest->generation};
}

void GeneratedMixTest::SetUpTestSuite()
{
    folder = MakeGeneratedSounds("generated");
}

void GeneratedMixTest::StartSound()
{
    previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    world.player = PlayerRecord{};
    world.player.position = EYE;
    recording = Recording{};
    frame_end = 0;
    InitSoundOn(audio, SoundOutputLoopback);
    UpdateListenerAndMusic(world, audio);
}

void GeneratedMixTest::StopSound()
{
    ReleaseSound(audio);
    if (!previous.empty()) {
        EXPECT_EQ(chdir(previous.c_str()), 0);
    }
    previous.clear();
    clock = 0.0;
}

void GeneratedMixTest::RunFrame(double seconds, const std::function<void()>& mixed)
{
    clock += seconds;
    // Taken from the whole clock, not from this frame's length, so that rounding does not add up
    // over many frames.
    const size_t end = FramesIn(clock);
    std::vector<float> stereo(2 * (end - frame_end));
    ASSERT_EQ(SoundSystemRenderSamples(audio.system, stereo.data(), (int64_t)(end - frame_end)), SoundOk);
    for (size_t i = 0; i < end - frame_end; i++) {
        recording.left.push_back(stereo[2 * i]);
        recording.right.push_back(stereo[2 * i + 1]);
    }
    frame_end = end;
    // Runs after frame_end has moved and before the step, so it sees the voices as the mix left
    // them.
    if (mixed)
        mixed();
    UpdateListenerAndMusic(world, audio);
}

void GeneratedMixTest::SkipIntro(double frame)
{
    while (clock < INTRO_SECONDS)
        RunFrame(frame);
}

float GeneratedMixTest::Peak(size_t from) const
{
    return std::max(PeakLevel(recording.left, from, recording.left.size()),
                    PeakLevel(recording.right, from, recording.right.size()));
}
