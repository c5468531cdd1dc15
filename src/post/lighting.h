#pragma once

// Lights ScenePixels into LitPixels by the ambient part and the game's lights.
void ApplyLighting();
