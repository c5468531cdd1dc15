// Start-up and the cycle of games, watched from the hand-over hook of the
// whole program running in a child.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <AL/alc.h>
#include <gtest/gtest.h>

#include "app/game_child.h"
#include "console/console_size.h"
#include "frame/frame.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/screen_picture.h"
#include "world/assets.h"
#include "world/bmp_builder.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

constexpr uint32_t SEED = 777;
constexpr uint32_t FRAME_MS = 40;
constexpr uint64_t FRAME_LIMIT = 100;  // hand-overs before a child gives up
constexpr int32_t WIDTH = 80;          // the small game's frame size
constexpr int32_t HEIGHT = 25;

// The cells of a frame handed over, kept before a picture is drawn over
// them (they may be the frame's own).
std::vector<Cell> Shown(const Cell* cells)
{
    return std::vector<Cell>(cells, cells + (size_t)WIDTH * HEIGHT);
}

// The game's colour table, read as the game reads it.
const CellColors& GameColors()
{
    static const CellColors colors = [] {
        CellColors read = BlankCellColors();
        LoadColorTable(COLOR_TABLE_FILE, read);
        return read;
    }();
    return colors;
}

// Whether the cells show this picture of the game folder, below the rows
// the HUD line may use.
bool ShowsPicture(const std::vector<Cell>& shown, const char* name)
{
    const size_t from = 2 * WIDTH;
    Frame& frame = gameChildSession->frame;
    DrawScreenPicture(gameChildSession->world, GameColors(), KeepImage(LoadImage(name)), frame);
    return std::equal(shown.begin() + from, shown.end(), frame.BackCells.begin() + from);
}

// Title pictures other than the generated ones: the start menu shows them
// only if the pictures are loaded after they were written.
void ReplaceTitlePictures()
{
    for (int i = 1; i <= TITLE_PICTURES; i++) {
        char name[PATH_BUFFER_SIZE];
        FormatPath(name, TITLE_PICTURE, i);
        WriteBytes(PlatformFilePath(name), MakeBmp(WIDTH, HEIGHT, [](int32_t c, int32_t r) {
                       return c == 0 && r == 0 ? Bgr{0, 0, 0} : Bgr{200, 120, (uint8_t)(40 * c)};
                   }));
    }
}

// The sound layer's output is open once InitSound has run.
bool SoundStarted()
{
    return alcGetCurrentContext() != nullptr;
}

bool InAGame()
{
    return gameChildSession->frame.converted_from == gameChildSession->frame.OutputPixels.data();
}

uint64_t TerrainHash()
{
    uint64_t hash = 14695981039346656037u;
    auto add = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; i++)
            hash = (hash ^ ((const uint8_t*)data)[i]) * 1099511628211u;
    };
    const World& world = gameChildSession->world;
    add(world.TerrainMap, sizeof(Texel) * TERRAIN_SIZE * TERRAIN_SIZE);
    add(world.NormalMap, sizeof(Vec4) * TERRAIN_SIZE * TERRAIN_SIZE);
    return hash;
}

// The game folder is made once and shared by the children of all tests in the suite.
struct GameProgram : ::testing::Test {
    static inline std::filesystem::path folder;
    static void SetUpTestSuite() { folder = MakeGameFolder("startup"); }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }
};

struct StartUpRecord {
    uint64_t frames;  // hand-overs seen
    // At the first hand-over.
    bool all_black;
    int32_t width, height;
    int32_t console_width, console_height;
    bool titled;
    bool sound;
    // At the second: start-up has ended, the menu shows.
    int32_t console_width_after, console_height_after;
    bool titled_after;
    bool buffers_afresh;
    bool title_written_after_the_first_frame, sound_after;
};

StartUpRecord startUp;

void WatchStartUp(uint64_t frame, const Cell* cells, int32_t width, int32_t height)
{
    startUp.frames = frame;
    if (frame == 1) {
        startUp.all_black = std::all_of(cells, cells + width * height, [](Cell c) { return c == GameColors().ColorTable[0]; });
        startUp.width = width;
        startUp.height = height;
        startUp.console_width = HeadlessConsoleWidth();
        startUp.console_height = HeadlessConsoleHeight();
        startUp.titled = HeadlessTitle() == CONSOLE_TITLE;
        ReplaceTitlePictures();
        startUp.sound = SoundStarted();
        // Forgotten here, so that only a resize after the hand-over can
        // bring them back; no drawing of start-up or menu touches LitPixels.
        PlatformSetConsoleSize(0, 0);
        PlatformSetTitle("");
        gameChildSession->frame.LitPixels[0] = Pixel{1, 2, 3, 4};
        return;
    }
    startUp.console_width_after = HeadlessConsoleWidth();
    startUp.console_height_after = HeadlessConsoleHeight();
    startUp.titled_after = HeadlessTitle() == CONSOLE_TITLE;
    startUp.buffers_afresh = gameChildSession->frame.LitPixels[0].red == 0;
    char title[PATH_BUFFER_SIZE];
    FormatPath(title, TITLE_PICTURE, 1);
    startUp.title_written_after_the_first_frame = ShowsPicture(Shown(cells), title);
    startUp.sound_after = SoundStarted();
    SendRecord(startUp);
}

TEST_F(GameProgram, StartUpShowsTheClearedFrameBeforeLoadingAndSizesTheConsoleAgain)
{
    const auto r = CollectGame<StartUpRecord>(StartGame(folder, SEED, FRAME_MS, WatchStartUp));
    ASSERT_EQ(r.frames, 2u);
    EXPECT_TRUE(r.all_black);
    EXPECT_EQ(r.width, WIDTH);
    EXPECT_EQ(r.height, HEIGHT);
    EXPECT_EQ(r.console_width, WIDTH) << "sized before the first hand-over";
    EXPECT_EQ(r.console_height, HEIGHT);
    EXPECT_TRUE(r.titled);
    EXPECT_FALSE(r.sound) << "sound started before the first frame was shown";
    EXPECT_EQ(r.console_width_after, WIDTH) << "no second resize after the hand-over";
    EXPECT_EQ(r.console_height_after, HEIGHT);
    EXPECT_TRUE(r.titled_after);
    EXPECT_TRUE(r.buffers_afresh) << "the buffers were not allocated again after the hand-over";
    EXPECT_TRUE(r.title_written_after_the_first_frame) << "pictures loaded before the first frame was shown";
    EXPECT_TRUE(r.sound_after);
}

enum ShownPicture { PictureNeither, PictureVictory, PictureGameOver };

// In the arrays of two, index 0 belongs to game 1 and index 1 to game 2.
struct CycleRecord {
    int stage;  // 0 before game 1, 1 before its end screen, 2 before game 2, 3 done
    // The end screen of game 1.
    ShownPicture picture;
    // The extra character is never written and stays 0, since the record is a global, so the row
    // ends like a C string.
    char top_row[WIDTH + 1];
    // The figure's state as game 1 left it, and as game 2 starts with it.
    float move_heading[2], figure_time[2];
    int32_t throwing[2];
    // The fresh terrain of each game.
    uint64_t terrain[2];
    // Game 2 at its first frame.
    int32_t hp, frags;
    Vec4 position;
    float yaw;
};

struct Ending {
    const char* name;
    int32_t frags, hp;
    ShownPicture picture;
};

CycleRecord cycle;
// The test sets this before each start, and the child keeps the value it was started with.
Ending ending;

// Which end picture the frame shows.
ShownPicture PictureOf(const Cell* cells)
{
    const std::vector<Cell> shown = Shown(cells);
    for (auto [picture, name] : {std::pair{PictureVictory, VICTORY_PICTURE}, std::pair{PictureGameOver, GAME_OVER_PICTURE}})
        if (ShowsPicture(shown, name))
            return picture;
    return PictureNeither;
}

void KeepFigureState(int game)
{
    const PlayerRecord& player = gameChildSession->world.player;
    cycle.move_heading[game] = player.move_heading;
    cycle.figure_time[game] = player.figure_time;
    cycle.throwing[game] = player.throwing;
}

// Game 1 ends in its first frame as the case says, with a crater dug and
// the figure mid-throw; ENTER, held from then on, leaves the end screen and
// the menu at once.
void WatchCycle(uint64_t frame, const Cell* cells, int32_t, int32_t)
{
    World& world = gameChildSession->world;
    if (cycle.stage == 0 && InAGame()) {
        cycle.terrain[0] = TerrainHash();
        for (int32_t d = 0; d < 5; d++)
            world.TerrainMap[TexelIndex(1030 + d, 1030)].height = 0;
        world.player.move_heading = 1.25f;
        world.player.figure_time = 0.5f;
        world.player.throwing = 1;
        world.player.frags = ending.frags;
        world.player.hp = ending.hp;
        HeadlessSetKey(KeyEnter, true);
        cycle.stage = 1;
    } else if (cycle.stage == 1 && gameChildSession->games_ended == 1) {
        for (int32_t x = 0; x < WIDTH; x++)
            cycle.top_row[x] = (char)cells[x].character;
        cycle.picture = PictureOf(cells);
        KeepFigureState(0);
        cycle.stage = 2;
    } else if (cycle.stage == 2 && InAGame()) {
        cycle.terrain[1] = TerrainHash();
        KeepFigureState(1);
        cycle.hp = world.player.hp;
        cycle.frags = world.player.frags;
        cycle.position = world.player.position;
        cycle.yaw = world.player.yaw;
        cycle.stage = 3;
        SendRecord(cycle);
    }
    if (frame >= FRAME_LIMIT)
        SendRecord(cycle);
}

// With 1000 frags and hp at 0 both endings would apply, and the defeat must win; one point of hp
// is enough for victory.
const Ending ENDINGS[] = {
    {"the last monster dies as hp reaches 0", 1000, 0, PictureGameOver},
    {"the last monster dies with hp left", 1000, 1, PictureVictory},
    {"hp falls below 0", 3, -2, PictureGameOver},
};

TEST_F(GameProgram, TheEndScreenFollowsHpAndTheNextGameStartsAfresh)
{
    GameChild children[std::size(ENDINGS)];
    // All children are started before the first is collected, so they can run side by side.
    for (size_t i = 0; i < std::size(ENDINGS); i++) {
        ending = ENDINGS[i];
        children[i] = StartGame(folder, SEED, FRAME_MS, WatchCycle);
    }
    for (size_t i = 0; i < std::size(ENDINGS); i++) {
        const Ending& e = ENDINGS[i];
        SCOPED_TRACE(e.name);
        const auto r = CollectGame<CycleRecord>(children[i]);
        ASSERT_EQ(r.stage, 3) << "the child went no further";
        EXPECT_EQ(r.picture, e.picture);
        char hud[32];
        std::snprintf(hud, sizeof hud, "HP:%d  FRAGS:%d  ", e.hp, e.frags);
        const std::string top(r.top_row, WIDTH);
        // The HUD line must stand at the start of the top row exactly when the game over picture
        // shows. For the last case it reads "HP:-2  FRAGS:3  "; over the victory picture it must
        // be absent.
        EXPECT_EQ(top.rfind(hud, 0) == 0, e.picture == PictureGameOver) << top;

        EXPECT_EQ(r.hp, 100);
        EXPECT_EQ(r.frags, 0);
        EXPECT_EQ(r.position.x, 1024.0f);
        EXPECT_EQ(r.position.y, 1024.0f);
        EXPECT_EQ(r.position.z, 20.0f);
        EXPECT_EQ(r.yaw, 0.0f);
        EXPECT_EQ(r.terrain[1], r.terrain[0]) << "the crater of game 1 is still there";

        // Unlike hp, position and terrain, the state of the figure is not reset between games:
        // heading, figure time and the throw pass into game 2 as game 1 left them.
        EXPECT_EQ(r.move_heading[0], 1.25f);
        // The hook set 0.5 during the frame, so a larger value shows that the time still advanced
        // before the end screen.
        EXPECT_GT(r.figure_time[0], 0.5f) << "the throw ran on in game 1's last frame";
        EXPECT_EQ(r.throwing[0], 1);
        EXPECT_EQ(r.move_heading[1], r.move_heading[0]);
        EXPECT_EQ(r.figure_time[1], r.figure_time[0]);
        EXPECT_EQ(r.throwing[1], r.throwing[0]);
    }
}

}  // namespace
