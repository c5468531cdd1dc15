#pragma once

// Small pictures in place of the game's catalogue. Every picture is one
// colour, keyed only at its first stored pixel, and the colour tells which
// picture was drawn.

#include <deque>

#include "render/scene_fixture.h"
#include "world/assets.h"

// The colour that picture code n is drawn in, and the code of a drawn pixel.
inline Rgb CodeColour(int32_t code) { return {(uint8_t)(code & 0xFF), (uint8_t)(code >> 8), 100}; }
inline int32_t CodeOf(const Pixel& p) { return p.red == 100 ? p.blue | p.green << 8 : -1; }

// Codes: monster frame set*1000 + animation*100 + frame (up to 8999), and the rest above.
enum PictureCode : int32_t {
    CodeBomb = 9001,
    CodeBody,
    CodeTree0,
    CodeTree1,
    CodeLeaves0,
    CodeLeaves1,
    CodeMushroom,
    CodeThuja,
    CodeBackground,
    CodeExplosion0,  // + frame
};

inline int32_t MonsterCode(int32_t set, int32_t animation, int32_t frame)
{
    return set * 1000 + animation * 100 + frame;
}

struct TestCatalogue {
    std::deque<TestImage> pictures;
    Assets assets = {};

    Image* Picture(int32_t code, int32_t width = 8, int32_t height = 8)
    {
        pictures.emplace_back(width, height, [code, height](int32_t column, int32_t top) {
            return column == 0 && top == height - 1 ? KEY_COLOUR : CodeColour(code);
        });
        return &pictures.back().image;
    }

    // Every picture of the catalogue that the scene draws.
    TestCatalogue()
    {
        for (int32_t set = 0; set < MONSTER_SETS; set++)
            for (int32_t animation = 0; animation < MONSTER_ANIMATIONS; animation++)
                for (int32_t frame = 0; frame < MONSTER_FRAMES; frame++)
                    assets.MonsterFrames[set][animation][frame] = Picture(MonsterCode(set, animation, frame));
        assets.BombImage = Picture(CodeBomb);
        assets.BodyImage = Picture(CodeBody);
        assets.TreeImages[0] = Picture(CodeTree0);
        assets.TreeImages[1] = Picture(CodeTree1);
        assets.LeavesImages[0] = Picture(CodeLeaves0);
        assets.LeavesImages[1] = Picture(CodeLeaves1);
        assets.MushroomImage = Picture(CodeMushroom);
        assets.ThujaImage = Picture(CodeThuja);
        assets.BackgroundImage = Picture(CodeBackground);
        for (int32_t frame = 0; frame < EXPLOSION_FRAMES; frame++)
            assets.ExplosionFrames[frame] = Picture(CodeExplosion0 + frame);
    }
    TestCatalogue(const TestCatalogue&) = delete;
    TestCatalogue& operator=(const TestCatalogue&) = delete;
};
