// The keys between the screens in the whole program, from ReadSettings on,
// in a child process on the headless backend (tests/app/game_child.h).

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/game_child.h"
#include "app/startup.h"
#include "console/color_table.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "world/world.h"

namespace {

constexpr uint32_t SEED = 4242;
constexpr uint32_t FRAME_MS = 40;
constexpr uint64_t FRAME_LIMIT = 200;  // hand-overs before the child gives up
constexpr int32_t WIDTH = 80;          // the small game's frame size
constexpr uint64_t MENU_FRAMES = 10;   // menu frames seen before the record goes back

struct KeysRecord {
    int stage;              // 0 before the game, 1 on game over, 2 ESC tapped, 3 ENTER tapped, 4 done
    uint64_t esc_frame;     // the hand-over after which ESC was tapped
    uint64_t menu_frames;   // menu frames shown after ENTER
    uint32_t games_ended;
};

KeysRecord keys;

void Tap(int key)
{
    HeadlessSetKey(key, true);
    HeadlessSetKey(key, false);
}

// The menu's sixth line, "ENTER - START ", on row H/2 - 1 + 5 at column W/2 - 7.
bool ShowsTheMenu(const Cell* cells)
{
    const char* const line = "ENTER - START ";
    const Cell* row = cells + (25 / 2 - 1 + 5) * WIDTH + WIDTH / 2 - 7;
    for (size_t i = 0; i < std::strlen(line); i++)
        if (row[i].character != (uint8_t)line[i])
            return false;
    return true;
}

// The first game is lost in its first frame; on the game-over screen ESC is
// tapped, two frames later ENTER; the start menu must then be shown (the
// program would have ended on the old ESC) and keep showing.
void WatchKeys(uint64_t frame, const Cell* cells, int32_t, int32_t)
{
    if (keys.stage == 0 && gameChildSession->frame.converted_from == gameChildSession->frame.OutputPixels.data()) {
        gameChildSession->world.player.hp = 0;
        keys.stage = 1;
    } else if (keys.stage == 1 && gameChildSession->games_ended == 1) {
        Tap(KeyEscape);
        keys.esc_frame = frame;
        keys.stage = 2;
    } else if (keys.stage == 2 && frame >= keys.esc_frame + 2) {
        Tap(KeyEnter);
        keys.stage = 3;
    } else if (keys.stage == 3 && ShowsTheMenu(cells)) {
        if (++keys.menu_frames == MENU_FRAMES) {
            keys.stage = 4;
            keys.games_ended = gameChildSession->games_ended;
            SendRecord(keys);
        }
    }
    if (frame >= FRAME_LIMIT)
        SendRecord(keys);
}

TEST(ScreenKeys, EscapeOnTheGameOverScreenThenEnterShowsTheStartMenu)
{
    const std::filesystem::path folder = MakeGameFolder("screen_keys");
    const auto r = CollectGame<KeysRecord>(StartGame(folder, SEED, FRAME_MS, WatchKeys));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(r.stage, 4) << "the child went no further";
    EXPECT_EQ(r.menu_frames, MENU_FRAMES);
    EXPECT_EQ(r.games_ended, 1u);
}

}  // namespace
