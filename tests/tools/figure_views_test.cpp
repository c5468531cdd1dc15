/*
 * Checks that the generator's monster pictures agree with the game's camera and its config.lua.
 * GameDirection and CameraSpace repeat the game's arithmetic; a marked model is rendered for each
 * direction, and Find looks for its red and blue marks where that arithmetic puts them. Two
 * further tests check the key corner of rendered frames and the frame counts read from Lua.
 */
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "data_set.h"
#include "figure_sets.h"
#include "raycaster.h"
#include "support/sample_config.h"

namespace {

constexpr float GAME_PI = 3.1415927f, GAME_TAU = 6.2831855f;

// The world objects renderer's choice of direction animation.
int GameDirection(float yaw, float heading)
{
    float a = yaw - heading - GAME_PI;
    if (a < 0)
        a += GAME_TAU;
    if (a > GAME_TAU)
        a -= GAME_TAU;
    // Multiplies by 8 / tau and rounds to the nearest eighth of a turn. An angle of 6.2 gives
    // 7.89, rounds to 8, and the mask wraps it to 0.
    return (int)(a * 0.15915494f * 8.0f + 0.5f) & 7;
}

// Where a world direction (x, y) lands in the game's camera: to the right and forward.
void CameraSpace(float yaw, float x, float y, float& lateral, float& depth)
{
    const float s = std::sin(-yaw), c = std::cos(-yaw);
    // At yaw 0 right is +x and forward is +y; forward at any yaw is (-sin yaw, cos yaw), the form
    // the test uses for headings too.
    lateral = c * x - s * y;
    depth = c * y + s * x;
}

// A grey body with a red nose on its front and a blue patch on its left.
Model Marked()
{
    Model m;
    Material grey, red, blue;
    grey.color = {0.5f, 0.5f, 0.5f};
    red.color = {1, 0, 0};
    blue.color = {0, 0, 1};
    AddSphere(m, {0, 0, 1.2f}, 0.6f, grey);
    // The nose reaches 0.45 + 0.2 = 0.65, just beyond the body's 0.6, so it shows from the front
    // and is hidden from behind.
    AddSphere(m, {0, 0.45f, 1.2f}, 0.2f, red);
    AddSphere(m, {-0.45f, 0, 1.2f}, 0.2f, blue);
    return m;
}

struct Seen {
    int pixels = 0;
    float mean_x = 0;  // -1 left edge .. 1 right edge
};

Seen Find(const Canvas& c, bool wantRed)
{
    Seen seen;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            const Pixel24 p = c.pixels[(size_t)y * c.width + x];
            // Compares channels instead of exact colours, so shading does not matter: (100, 20,
            // 20) passes as 100 > 80, while grey never does.
            const bool red = p.red > 3 * p.blue + 20 && p.red > 3 * p.green + 20;
            const bool blue = p.blue > 3 * p.red + 20 && p.blue > 3 * p.green + 20;
            if (wantRed ? red : blue) {
                seen.pixels++;
                seen.mean_x += 2.0f * x / c.width - 1.0f;
            }
        }
    // With no pixel found mean_x stays 0, which says nothing about a side; check pixels first.
    if (seen.pixels)
        seen.mean_x /= seen.pixels;
    return seen;
}

}  // namespace

// For each animation the game may pick, the picture shows the side of the
// monster that the game's camera faces.
TEST(FigureViews, EachDirectionShowsTheSideTheGameCameraSees)
{
    const float heading = 0.7f;
    for (int d = 0; d < 8; d++) {
        // Solves GameDirection for yaw: d = 2 gives an angle of about 1.581, which is 2.01 eighths
        // and rounds to 2.
        const float yaw = heading + GAME_PI + d * GAME_PI / 4 + 0.01f;
        ASSERT_EQ(GameDirection(yaw, heading), d);
        float noseLateral, noseDepth, leftLateral, leftDepth;
        CameraSpace(yaw, -std::sin(heading), std::cos(heading), noseLateral, noseDepth);
        CameraSpace(yaw, -std::sin(heading + GAME_PI / 2), std::cos(heading + GAME_PI / 2), leftLateral, leftDepth);

        const View view = {DirectionViewAngle(d), 3.0f, 96, 96, 1};
        const Canvas picture = RenderModel(Marked(), view);
        const Seen nose = Find(picture, true), left = Find(picture, false);
        // Depth here is the cosine of the angle between view and heading, so directions 0, 1 and 7
        // face the camera; 2 and 6 lie near zero and meet neither limit.
        if (noseDepth < -0.5f) {
            EXPECT_GT(nose.pixels, 20) << "direction " << d << " faces the camera";
        }
        if (noseDepth > 0.5f) {
            EXPECT_EQ(nose.pixels, 0) << "direction " << d << " faces away";
        }
        // A nose turned 45 degrees away also passes the 0.5 limit but is hidden, hence the test
        // for pixels.
        if (std::fabs(noseLateral) > 0.5f && nose.pixels) {
            EXPECT_EQ(nose.mean_x > 0, noseLateral > 0) << "direction " << d << " walks across the view";
        }
        if (leftDepth < -0.5f) {
            EXPECT_GT(left.pixels, 20) << "direction " << d << " shows its left flank";
        }
        if (leftDepth > 0.5f) {
            EXPECT_EQ(left.pixels, 0) << "direction " << d << " shows its right flank";
        }
    }
}

TEST(FigureViews, EveryFrameKeepsTheKeyInItsBottomLeftCorner)
{
    // Animations 0 and 3 are among the eight chosen by direction; 8 and 9 are not.
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation : {0, 3, 8, 9}) {
            const Canvas c = RenderFigureFrame(set, animation, 0, 2, true);
            EXPECT_EQ(c.pixels[(size_t)(c.height - 1) * c.width], TRANSPARENT_KEY) << set << ", " << animation;
        }
}

// The generator reads config.lua as the game does.
TEST(FrameCounts, ComeFromConfigLuaInTheWorkingDirectory)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "murkmoor_frame_counts_test";
    std::filesystem::create_directories(folder);
    std::ofstream config(folder / "config.lua");
    config << SampleConfigThen("L_Monster_Animation_Frames = {}\n"
                               "for k = 1, 90 do L_Monster_Animation_Frames[k] = 1 + k % 7 end\n");
    // Closing writes out the buffered text before ReadFrameCounts opens the file.
    config.close();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    DataOptions options;
    ReadFrameCounts(options);
    // The working directory belongs to the whole process, so it is put back before the folder is
    // removed and before the checks.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
    // Lua's flat list counts from one, ten entries a set: k = 23 is [2][2] and must hold 1 + 23 %
    // 7 = 3.
    for (int k = 1; k <= 90; k++)
        EXPECT_EQ(options.frame_counts[(k - 1) / 10][(k - 1) % 10], 1 + k % 7) << "element " << k;
}
