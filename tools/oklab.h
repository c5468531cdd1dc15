#pragma once

// Björn Ottosson's perceptual colour space; distances in it follow how far
// apart two colours look.
struct Lab {
    float L, a, b;
};

float SrgbToLinear(float channel);
Lab LinearToOklab(float r, float g, float b);
float LabDistance(Lab x, Lab y);
