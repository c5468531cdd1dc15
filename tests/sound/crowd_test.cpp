// The growls of a crowd, asked for as the monsters ask for them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "sound/generated_mix.h"
#include "sound/sound_internal.h"

namespace {

constexpr double CROWD_FRAME = 0.005;  // 200 frames a second, dt 0.05
constexpr double CROWD_SECONDS = 5.0;
// Shorter than this, a growl is heard as an onset only.
constexpr float HEARD_AS_A_GROWL = 0.3f;

// What a growl voice held just before a growl was asked for.
struct HeldGrowl {
    uint64_t started = 0;  // 0: no growl
    float played = 0.0f;
    bool playing = false;
};

struct CrowdLog {
    Recording mix;  // from the crowd's start
    std::vector<int> starts_per_second;
    std::vector<float> played_when_taken;
    int same_monster_twice = 0;
    double mean_voices = 0.0;
};

bool IsGrowl(const GameAudio& audio, const Voice& voice)
{
    return voice.sound != nullptr && std::find(audio.growls, audio.growls + GROWL_SOUNDS, voice.sound) !=
                                         audio.growls + GROWL_SOUNDS;
}

class CrowdTest : public GeneratedMixTest {
protected:
    // Before each growl asked for, what every voice holds; after it, the
    // growl taken from a voice, and the monster of the growl started.
    // Without `growling`, the music alone.
    CrowdLog Listen(bool growling = true)
    {
        CrowdLog log;
        StartSound();
        SkipIntro(CROWD_FRAME);
        Crowd crowd = MakeCrowd();
        if (!growling)
            crowd.monsters.clear();
        std::vector<HeldGrowl> held(audio.system->voices.size());
        std::map<uint64_t, size_t> monsterOf;
        const size_t from = frame_end;
        uint64_t plays = 0;
        crowd.before = [&](size_t) {
            plays = audio.system->plays;
            for (size_t i = 0; i < held.size(); i++) {
                const Voice& voice = audio.system->voices[i];
                held[i] = IsGrowl(audio, voice) ? HeldGrowl{voice.started, PlayedSeconds(voice), !VoiceFinished(voice)}
                                         : HeldGrowl{};
            }
        };
        crowd.after = [&](size_t monster) {
            if (audio.system->plays != plays)
                NoteStart(held, monster, from, &monsterOf, &log);
        };
        int frames = 0;
        while (clock < INTRO_SECONDS + CROWD_SECONDS) {
            crowd.Growl(audio, 0.05f);
            RunFrame(CROWD_FRAME);
            log.mean_voices += CountVoicesOf(audio, audio.growls, GROWL_SOUNDS);
            frames++;
        }
        log.mean_voices /= frames;
        log.mix.left.assign(recording.left.begin() + (ptrdiff_t)from, recording.left.end());
        log.mix.right.assign(recording.right.begin() + (ptrdiff_t)from, recording.right.end());
        std::printf("%d growls asked for in %.0f s, %d started; growl voices %.1f on average\n", crowd.asked,
                    CROWD_SECONDS, crowd.started, log.mean_voices);
        return log;
    }

    void NoteStart(const std::vector<HeldGrowl>& held, size_t monster, size_t from, std::map<uint64_t, size_t>* monsterOf,
              CrowdLog* log)
    {
        const std::vector<Voice>& voices = audio.system->voices;
        for (size_t i = 0; i < held.size(); i++)
            if (held[i].started != 0 && held[i].playing && voices[i].started != held[i].started)
                log->played_when_taken.push_back(held[i].played);
        const uint64_t started = audio.system->plays;
        const auto voice = std::find_if(voices.begin(), voices.end(),
                                        [&](const Voice& v) { return IsGrowl(audio, v) && v.started == started; });
        ASSERT_NE(voice, voices.end());
        for (const Voice& other : voices) {
            const auto owner = monsterOf->find(other.started);
            if (&other != &*voice && IsGrowl(audio, other) && !VoiceFinished(other) && owner != monsterOf->end() &&
                owner->second == monster)
                log->same_monster_twice++;
        }
        (*monsterOf)[started] = monster;
        const size_t second = (frame_end - from) / FramesIn(1.0);
        log->starts_per_second.resize(std::max(log->starts_per_second.size(), second + 1));
        log->starts_per_second[second]++;
    }
};

// Thirty monsters around the eye ask for 545 growls a second: the crowd's
// voices change at most 40 times a second after the first, when they fill;
// a growl gives up its voice only after it has been heard as a growl; no
// monster growls twice at once; and the crowd still sounds as a crowd.
TEST_F(CrowdTest, ThirtyMonstersAreHeardAsACrowdOfWholeGrowls)
{
    const CrowdLog log = Listen();
    std::printf("growls started in each second:");
    for (int starts : log.starts_per_second)
        std::printf(" %d", starts);
    const auto shortest = std::min_element(log.played_when_taken.begin(), log.played_when_taken.end());
    std::printf("\n%zu taken, the shortest after %.3f s\n", log.played_when_taken.size(),
                shortest != log.played_when_taken.end() ? *shortest : 0.0f);

    ASSERT_EQ(log.starts_per_second.size(), (size_t)CROWD_SECONDS);
    for (size_t second = 1; second < log.starts_per_second.size(); second++)
        EXPECT_LE(log.starts_per_second[second], 40) << "second " << second;
    for (float played : log.played_when_taken)
        EXPECT_GE(played, HEARD_AS_A_GROWL);
    EXPECT_EQ(log.same_monster_twice, 0);
    EXPECT_GE(log.mean_voices, 6.0) << "the crowd is heard as a crowd";
}

// The crowd's part of the mix (the mix less the music alone) is quieter
// than the music, at a tenth of its volume.
TEST_F(CrowdTest, ACrowdAroundYouSitsUnderTheMusic)
{
    const CrowdLog crowd = Listen();
    StopSound();
    const CrowdLog music = Listen(false);
    ASSERT_EQ(crowd.mix.left.size(), music.mix.left.size());
    double crowdEnergy = 0.0, musicEnergy = 0.0;
    for (const auto side : {&Recording::left, &Recording::right})
        for (size_t i = 0; i < crowd.mix.left.size(); i++) {
            const float growls = (crowd.mix.*side)[i] - (music.mix.*side)[i];
            crowdEnergy += (double)growls * growls;
            musicEnergy += (double)(music.mix.*side)[i] * (music.mix.*side)[i];
        }
    const double under = 10.0 * std::log10(musicEnergy / crowdEnergy);
    std::printf("the crowd sits %.1f dB under the music\n", under);
    EXPECT_GT(under, 2.0);
}

}  // namespace
