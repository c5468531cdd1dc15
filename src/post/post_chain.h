#pragma once

// ScenePixels through lighting, the underwater tint, fog, bloom and the
// damage flash into BackCells.
void RunPostChain(float dt);
