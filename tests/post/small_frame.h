#pragma once

#include <gtest/gtest.h>

#include "console/color_table.h"
#include "core/settings.h"
#include "frame/frame.h"
#include "post/post_chain.h"
#include "world/lights.h"
#include "world/world.h"

// A few pixels of screen with every pass's buffers and settings in a known
// state: no lights, no flash, every pass off, nothing under water.
struct SmallFrame : ::testing::Test {
    Frame frame;
    CellColors colors = BlankCellColors();
    // The frame's delta the chain is given.
    float dt = 1.0f;
    World world;
    DamageFlash flash;
    PostKernel kernel = BestPostKernel();  // the chain's

    void Allocate(int32_t width, int32_t height) { ResizeFrame(width, height, frame); }
    void SetUp() override
    {
        Allocate(4, 2);
        Settings = SettingsRecord{};
        Settings.waterlevel = -1000.0f;
        Settings.view_dist = 100;
    }
    // The chain as the frame loop runs it: the sky's light first, the flash
    // run down after.
    void RunChain()
    {
        AddGlobalLight(world.lights);
        RunPostChainWith(kernel, world, flash, colors, frame);
        AgeDamageFlash(flash, dt);
    }

    int32_t Count() const { return frame.width * frame.height; }
    // One surface facing up at a height well above the water.
    void FillSurface(Pixel colour, float depth)
    {
        for (int32_t i = 0; i < Count(); i++) {
            frame.ScenePixels[i] = colour;
            frame.DepthBuffer[i] = depth;
            frame.PositionBuffer[i] = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
            frame.NormalBuffer[i] = Vec4{0.0f, 0.0f, 1.0f, 0.0f};
        }
    }
};

inline Pixel Grey(uint8_t level, uint8_t spare = 0)
{
    return Pixel{level, level, level, spare};
}

inline bool SamePixel(Pixel a, Pixel b)
{
    return a.blue == b.blue && a.green == b.green && a.red == b.red && a.spare == b.spare;
}

inline std::ostream& operator<<(std::ostream& out, Pixel p)
{
    return out << "(b " << +p.blue << ", g " << +p.green << ", r " << +p.red << ", spare " << +p.spare << ")";
}
