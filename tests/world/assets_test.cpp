/*
 * Runs the picture loader against catalogues of small BMP files written into a temporary folder,
 * and checks what lands in each slot and which message ends the program when a file or a count is
 * wrong. A list of entries pairs each path with its slot, in reading order, and a picture's
 * position in that list is stored in its first pixel, so a loaded slot can be traced back to its
 * file. The frame counts in the global Settings shape that list, so a test sets them before it
 * builds the list. Loads that must fail run in a child process.
 */
#include "world/assets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "core/frame_clock.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "render/scene_fixture.h"
#include "render/world_renderer.h"
#include "support/stdout_to_stderr.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

// The slot is an address inside an Assets record, so that record must outlive the entry; a test
// reads through it after loading to see what arrived.
struct Entry {
    std::string path;  // as the game names it
    Image** slot;
};

// Formats that take fewer than three numbers leave the surplus arguments unused, so one helper
// serves all the numbered names.
std::string Numbered(const char* format, int a, int b = 0, int c = 0)
{
    char path[PATH_BUFFER_SIZE];
    FormatPath(path, format, a, b, c);
    return path;
}

// The pictures after the monster frames, in the order the game reads them.
std::vector<Entry> OtherPicturesInOrder(Assets& assets)
{
    // The order matters as much as the contents: the test that adds one picture at a time expects
    // loading to stop at exactly the next entry.
    std::vector<Entry> entries = {
        {BOMB_PICTURE, &assets.BombImage},
        {BODY_PICTURE, &assets.BodyImage},
        {Numbered(TITLE_PICTURE, 1), &assets.TitleImages[0]},
        {Numbered(TITLE_PICTURE, 2), &assets.TitleImages[1]},
        {GAME_OVER_PICTURE, &assets.GameOverImage},
        {VICTORY_PICTURE, &assets.VictoryImage},
        {COLOR_MAP_PICTURE, &assets.ColorMapImage},
        {HEIGHT_MAP_PICTURE, &assets.HeightMapImage},
        {BACKGROUND_PICTURE, &assets.BackgroundImage},
    };
    // File names count from 1 and the table from 0, so picture 11 belongs in ExplosionFrames[10].
    for (int i = 1; i <= 11; i++)
        entries.push_back({Numbered(EXPLOSION_PICTURE, i), &assets.ExplosionFrames[i - 1]});
    // Each tree is followed by its own leaves, rather than both trees first.
    entries.push_back({Numbered(TREE_PICTURE, 1), &assets.TreeImages[0]});
    entries.push_back({Numbered(LEAVES_PICTURE, 1), &assets.LeavesImages[0]});
    entries.push_back({Numbered(TREE_PICTURE, 2), &assets.TreeImages[1]});
    entries.push_back({Numbered(LEAVES_PICTURE, 2), &assets.LeavesImages[1]});
    entries.push_back({THUJA_PICTURE, &assets.ThujaImage});
    entries.push_back({MUSHROOM_PICTURE, &assets.MushroomImage});
    return entries;
}

// Every picture of the catalogue in the order the game reads them, for
// the frame counts in Settings.
std::vector<Entry> CatalogueInOrder(Assets& assets)
{
    // A count of zero or below adds no entry. A count above the table's size would form the
    // address of a slot outside the row, so such a count must be set only after this call.
    std::vector<Entry> entries;
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            for (int frame = 0; frame < Settings.MonsterFrameCounts[set][animation]; frame++)
                entries.push_back({Numbered(MONSTER_FRAME_FILE, set + 1, animation + 1, frame + 1),
                                   &assets.MonsterFrames[set][animation][frame]});
    const std::vector<Entry> others = OtherPicturesInOrder(assets);
    entries.insert(entries.end(), others.begin(), others.end());
    return entries;
}

bool IsTerrainMap(const Entry& entry)
{
    return entry.path == COLOR_MAP_PICTURE || entry.path == HEIGHT_MAP_PICTURE;
}

// Picture number id tells itself by its first pixel.
void WritePicture(const Entry& entry, int id, int32_t width, int32_t height)
{
    // The low byte goes into blue and the high byte into green, so ids above 255 stay distinct:
    // 300 is stored as 44 and 1. Stored row 0 is the bottom one, which puts the mark first in the
    // pixel data.
    const Bgr mark{(uint8_t)id, (uint8_t)(id >> 8), 0};
    WriteBytes(PlatformFilePath(entry.path.c_str()), MakeBmp(width, height, [mark](int32_t c, int32_t r) {
                   return c == 0 && r == 0 ? mark : Bgr{1, 1, 1};
               }));
}

void WritePicture(const Entry& entry, int id)
{
    // The loader refuses terrain maps below full size, so these two are written whole while the
    // rest stay tiny.
    const int32_t size = IsTerrainMap(entry) ? TERRAIN_SIZE : 3;
    WritePicture(entry, id, size, size);
}

void WriteCatalogue(const std::vector<Entry>& entries)
{
    for (size_t i = 0; i < entries.size(); i++)
        WritePicture(entries[i], (int)i);
}

int IdOf(const Image* image)
{
    // Undoes the marking: blue is the first byte and green the second, so 44 and 1 give 300 again.
    return image->pixels[0] | image->pixels[1] << 8;
}

void SetAllFrameCounts(int32_t count)
{
    for (auto& set : Settings.MonsterFrameCounts)
        for (int32_t& animation : set)
            animation = count;
}

// The loaded pictures stay reachable, as in the game, after the record
// that held them is gone.
void KeepCatalogue(Assets& assets)
{
    // Walks the whole table and not just the counts in Settings, which a test may have changed
    // since loading. Empty slots are skipped.
    for (auto& set : assets.MonsterFrames)
        for (auto& animation : set)
            for (Image* frame : animation)
                if (frame)
                    KeepImage(frame);
    for (const Entry& entry : OtherPicturesInOrder(assets))
        if (*entry.slot)
            KeepImage(*entry.slot);
}

void ExpectLoadAssetsToEndWith(const std::string& message)
{
    // The statement runs in a child process, so its exit leaves the test and its own Assets alone.
    // The message is matched as a regular expression against stderr, which is why stdout is sent
    // there first.
    EXPECT_EXIT(
        {
            StdoutToStderr();
            Assets assets;
            LoadAssets(assets);
        },
        ::testing::ExitedWithCode(1), message);
}

// Each test reads its own data folder in a folder of its own, since the
// tests may run side by side.
struct AssetCatalogue : ::testing::Test {
    std::filesystem::path previous;
    std::filesystem::path folder;
    // Starts with every slot null, so a slot that is still null after loading was not filled.
    Assets assets = {};
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("murkmoor-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(getpid()));
        // Anything left under the same name is removed first, since a stray picture would hide a
        // missing one. The game's paths are relative, so the folder must be current before
        // pictures are written or read.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        // Settings is global, so counts changed by an earlier test in the same process are put
        // back here.
        SetAllFrameCounts(1);
    }
    void TearDown() override
    {
        // The pictures are handed over while the record still holds them, and the working folder
        // is left before it is deleted.
        KeepCatalogue(assets);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
};

TEST_F(AssetCatalogue, ReadsEveryPictureInOrderIntoItsSlot)
{
    const std::vector<Entry> entries = CatalogueInOrder(assets);
    // Nine sets of ten animations with one frame each give 90; then come 9 single pictures, 11
    // explosion frames, 4 trees and leaves, and the thuja and mushroom, 116 in all.
    ASSERT_EQ(entries.size(), 90u + 9u + 11u + 4u + 2u);
    EXPECT_EQ(entries.front().path, "data\\mon_1\\monster_1_1.bmp");
    EXPECT_EQ(entries[89].path, "data\\mon_9\\monster_10_1.bmp");

    // With the first k pictures in place, loading stops at picture k.
    for (size_t k = 0; k < entries.size(); k++) {
        // Entries 0 to k - 1 exist at this point, so an error naming entry k shows that it is read
        // right after them. Writing it afterwards moves the next round one picture further.
        ExpectLoadAssetsToEndWith("Cannot load the picture " + PlatformFilePath(entries[k].path.c_str()) +
                                  ": No such file or directory");
        WritePicture(entries[k], (int)k);
    }
    LoadAssets(assets);
    for (size_t k = 0; k < entries.size(); k++) {
        ASSERT_NE(*entries[k].slot, nullptr) << entries[k].path;
        EXPECT_EQ(IdOf(*entries[k].slot), (int)k) << entries[k].path;
    }
    EXPECT_EQ(assets.ExplosionFrames[10]->width, 3);
}

TEST_F(AssetCatalogue, FrameCountsSayHowManyFramesEachAnimationReads)
{
    // Covers several frames, none, a negative count and a full row. The monster frames become 90 +
    // 2 - 1 - 1 + 31 + 1 = 122, and the ids run to 147 with the 26 other pictures.
    Settings.MonsterFrameCounts[0][0] = 3;
    Settings.MonsterFrameCounts[0][8] = 0;
    Settings.MonsterFrameCounts[4][2] = -1;
    Settings.MonsterFrameCounts[7][3] = MONSTER_FRAMES;
    Settings.MonsterFrameCounts[8][9] = 2;
    const std::vector<Entry> entries = CatalogueInOrder(assets);
    WriteCatalogue(entries);
    LoadAssets(assets);

    for (size_t k = 0; k < entries.size(); k++)
        EXPECT_EQ(IdOf(*entries[k].slot), (int)k) << entries[k].path;
    // The reverse check: slots at or past an animation's count must stay null, which for a count
    // of 0 or -1 means the whole row.
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            for (int frame = 0; frame < MONSTER_FRAMES; frame++)
                EXPECT_EQ(assets.MonsterFrames[set][animation][frame] != nullptr,
                          frame < Settings.MonsterFrameCounts[set][animation])
                    << set << ", " << animation << ", " << frame;
}

// Whether an animation is picked by a frame number modulo its count.
bool IsDrawn(int set, int animation)
{
    // The last set leaves out only animation 8; the others draw 0 to 7 and leave out 8 and 9.
    return set == MONSTER_SETS - 1 ? animation != 8 : animation < 8;
}

// Undrawn animations may have no frames or a count below zero: nothing is
// loaded for them, and frames of monsters and corpses of every set draw
// without a pick by such a count (the sanitizers watch the indexing); the
// corpses show BodyImage.
TEST_F(AssetCatalogue, UndrawnAnimationsWithoutFramesLoadNothingAndCorpsesShowTheBody)
{
    // The sum of set and animation spreads the three values about: animation 8 of set 0 gets
    // INT32_MIN, and its animation 9 gets 0.
    const int32_t undrawn[] = {0, -1, INT32_MIN};
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            if (!IsDrawn(set, animation))
                Settings.MonsterFrameCounts[set][animation] = undrawn[(set + animation) % 3];
    WriteCatalogue(CatalogueInOrder(assets));
    const Bgr body{40, 50, 60};
    // Replaces the numbered body picture, before loading, with a colour that no other picture in
    // the catalogue has.
    WriteBytes(PlatformFilePath(BODY_PICTURE), MakeBmp(3, 3, [body](int32_t c, int32_t r) {
                   return c == 0 && r == 0 ? Bgr{0, 0, 0} : body;
               }));
    LoadAssets(assets);
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            EXPECT_EQ(assets.MonsterFrames[set][animation][0] != nullptr, IsDrawn(set, animation)) << set << ", " << animation;

    // Straight ahead at depth 5, the corpse covers columns 14..25 and rows
    // 4..15; a monster of the same set walks beside it.
    TestScreen screen(40, 20);
    Settings.view_dist = 100;
    World world;
    ObjectPass pass;
    world.player.position = {0.0f, 0.0f, 20.0f, 0.0f};
    world.player.yaw = 0.0f;
    for (int32_t set = 0; set < MONSTER_SETS - 1; set++) {
        WorldObject objects[2] = {};
        objects[0].kind = KindMonster;
        objects[0].position = {3.0f, 8.0f, 18.5f, 0.0f};
        objects[1].kind = KindCorpse;
        objects[1].position = {0.0f, 5.0f, 18.5f, 0.0f};
        objects[0].monster_set = objects[1].monster_set = set;
        // The world points at this local array, so both fields are set and the index rebuilt for
        // each set before a frame is drawn.
        world.WorldObjects = objects;
        world.ObjectCount = 2;
        IndexWorldObjects(world);
        for (int frame = 0; frame < 3; frame++) {
            // Depths left by the previous frame could hide this one's objects, so they are reset
            // each time. The view step comes before the render step, and both work on the same
            // pass.
            std::fill(screen.depth.begin(), screen.depth.end(), TestScreen::FAR);
            ViewWorldObjects(world, pass, 1.0f, screen.frame);
            RenderWorldObjects(world, assets, pass, screen.frame);
        }
        // The point (20, 10) lies well inside the corpse's columns 14 to 25 and rows 4 to 15.
        const Pixel drawn = screen.scene[screen.At(20, 10)];
        EXPECT_EQ(drawn.blue, body.blue) << "set " << set;
        EXPECT_EQ(drawn.green, body.green) << "set " << set;
        EXPECT_EQ(drawn.red, body.red) << "set " << set;
        // Three frames of 0.18 each make 0.54, which shows that the monster was handled in every
        // frame and not just the corpse.
        EXPECT_FLOAT_EQ(objects[0].anim_clock, 3.0f * 0.18f) << "set " << set;
    }
    // The last objects array is out of scope here, so the world must not keep pointing at it.
    world.WorldObjects = nullptr;
    world.ObjectCount = 0;
}

TEST_F(AssetCatalogue, RefusesMoreFramesThanTheTableHolds)
{
    // The catalogue is written while the counts still fit the table. The message counts from 1, so
    // indexes 2 and 5 appear as set 3 and animation 6.
    WriteCatalogue(CatalogueInOrder(assets));
    Settings.MonsterFrameCounts[2][5] = MONSTER_FRAMES + 1;
    ExpectLoadAssetsToEndWith("Monster set 3, animation 6 has 33 frames; at most 32 are possible");
}

TEST_F(AssetCatalogue, RefusesTerrainMapsSmallerThan2048Square)
{
    const std::vector<Entry> entries = CatalogueInOrder(assets);
    WriteCatalogue(entries);
    for (size_t k = 0; k < entries.size(); k++) {
        if (!IsTerrainMap(entries[k]))
            continue;
        const std::string path = PlatformFilePath(entries[k].path.c_str());
        // One row short is enough to be refused. The second size is one column short but five rows
        // taller, 2047 x 2053, so extra height must not make up for missing width.
        WritePicture(entries[k], (int)k, TERRAIN_SIZE, TERRAIN_SIZE - 1);
        ExpectLoadAssetsToEndWith("The terrain map " + path + " is 2048 x 2047 pixels; it must be at least 2048 x 2048");
        WritePicture(entries[k], (int)k, TERRAIN_SIZE - 1, TERRAIN_SIZE + 5);
        ExpectLoadAssetsToEndWith("The terrain map " + path + " is 2047 x 2053 pixels");
        // The good map is put back because the colour map is read before the height map: left
        // broken, it would end the load before the height map's turn.
        WritePicture(entries[k], (int)k);
    }
}

}  // namespace
