#pragma once

// Plays one game until frags reach 1000 or hp drops to 0 or below.
void RunFrameLoop();

// The drawing of one frame into the scene buffers: depth clear, panorama,
// terrain, world objects and the player figure.
void DrawScene();
