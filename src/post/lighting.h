#pragma once

// Lights ScenePixels into LitPixels by the ambient part and the LightList.
void ApplyLighting();
