#pragma once

#include "app/session.h"

struct Assets;
struct GameAudio;

// Plays one game until frags reach 1000 or hp drops to 0 or below.
void RunFrameLoop(Session& session);

// The drawing of one frame into the scene buffers: depth clear, panorama,
// terrain, world objects and the player figure, with the object pass's
// writes to the world (each object's view, the monsters' walk) in between.
void DrawScene(World& world, const Assets& assets, ObjectPass& objectPass, FrameTimeLog& log, float dt, Frame& frame);

// One pass of player input, with the start menu in between when Escape
// asks for it.
void UpdatePlayerInput(World& world, const Assets& assets, GameAudio& audio, PlayerControl& control, FrameClock& clock,
                       Presenter& presenter, const CellColors& colors, Frame& frame);
