#pragma once

// Frames and pictures for the renderer tests, owned by the test.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/vec4.h"
#include "frame/frame.h"
#include "world/image.h"

struct Rgb {
    uint8_t blue, green, red;
};

// A picture in the BMP layout: rows bottom first, rows padded to 4 bytes.
struct TestImage {
    Image image{};
    std::vector<uint8_t> bytes;

    // colour(column, row counted from the top)
    TestImage(int32_t width, int32_t height, const std::function<Rgb(int32_t, int32_t)>& colour)
    {
        image.width = width;
        image.height = height;
        image.stride = (width * 3 + 3) & ~3;
        bytes.assign((size_t)image.stride * height, 0xEE);  // padding bytes stand out
        for (int32_t top = 0; top < height; top++) {
            uint8_t* row = bytes.data() + (size_t)(height - 1 - top) * image.stride;
            for (int32_t column = 0; column < width; column++) {
                const Rgb c = colour(column, top);
                row[3 * column] = c.blue;
                row[3 * column + 1] = c.green;
                row[3 * column + 2] = c.red;
            }
        }
        image.file_data = bytes.data();
        image.pixels = bytes.data();
    }

    // The spans that LoadKeyedImage would give the picture.
    void FindSpans()
    {
        spans.resize((size_t)image.height);
        FindOpaqueSpans(image, spans.data());
        image.opaque_spans = spans.data();
    }
    std::vector<OpaqueSpan> spans;
};

// Every pixel's colour names its place (blue = column, green = row from the
// top); the stored first pixel, the bottom-left, is the colour key.
constexpr Rgb KEY_COLOUR = {1, 2, 3};
inline Rgb PlaceColour(int32_t column, int32_t top) { return {(uint8_t)column, (uint8_t)top, 200}; }

// A W x H frame of the test's own, filled with a recognisable background.
struct TestScreen {
    int32_t width;
    int32_t height;
    Frame frame;
    std::vector<Pixel>& scene = frame.ScenePixels;
    std::vector<float>& depth = frame.DepthBuffer;
    std::vector<Vec4>& position = frame.PositionBuffer;
    std::vector<Vec4>& normal = frame.NormalBuffer;

    static constexpr Pixel BACKGROUND = {9, 8, 7, 0x5A};
    static constexpr float FAR = 1000.0f;
    static constexpr Vec4 UNSET = {-1.0f, -2.0f, -3.0f, -4.0f};

    TestScreen(int32_t w, int32_t h) : width(w), height(h)
    {
        ResizeFrame(w, h, frame);
        std::fill(scene.begin(), scene.end(), BACKGROUND);
        std::fill(depth.begin(), depth.end(), FAR);
        std::fill(position.begin(), position.end(), UNSET);
        std::fill(normal.begin(), normal.end(), UNSET);
    }
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;

    size_t At(int32_t column, int32_t row) const { return (size_t)row * width + column; }
    bool Untouched(size_t p) const
    {
        return std::memcmp(&scene[p], &BACKGROUND, sizeof(Pixel)) == 0 && depth[p] == FAR &&
               std::memcmp(&position[p], &UNSET, sizeof(Vec4)) == 0 &&
               std::memcmp(&normal[p], &UNSET, sizeof(Vec4)) == 0;
    }
};
