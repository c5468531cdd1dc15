#pragma once

// The page's backend: the game runs on a thread of its own (the page's
// main thread only handles events and draws), the page hands its input
// over through the functions of web_exports.cpp and takes the presented
// cells from them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/cell.h"
#include "platform/key_state.h"

// The presenter's latest cells, under the lock: the page copies them out.
struct WebScreen {
    std::mutex lock;
    std::vector<Cell> latest;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t written = 0;  // frames written, the page's cue for a new one
};

// What the page's main thread owns: the copy it draws from.
struct WebPageCopy {
    std::vector<Cell> cells;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t taken = 0;
};

// The game's mix on its way to the page's audio worklet, which reads it
// from shared memory: the header's words with Atomics, in this order.
constexpr uint32_t SOUND_RING_FRAMES = 8192;
struct WebSoundRing {
    std::atomic<uint32_t> written{0};  // frames ever written, by the sound worker
    std::atomic<uint32_t> read{0};     // frames ever read, by the worklet
    std::atomic<uint32_t> rate{0};     // frames a second; 0 until the mix starts
    uint32_t frames = SOUND_RING_FRAMES;
    int16_t samples[SOUND_RING_FRAMES * 2] = {};  // interleaved left and right
};
static_assert(offsetof(WebSoundRing, samples) == 16, "page/audio.js reads the ring at these places");

struct WebBackend {
    KeyStateTable keys{};
    std::atomic<uint32_t> inputs{0};  // every key press and mouse move counts one
    std::atomic<int32_t> mouse_dx{0};
    std::atomic<int32_t> mouse_dy{0};
    std::atomic<uint32_t> frames_handed_over{0};  // the game's frames, for the page's rate
    // The cursor as the game sees it, on the game's thread only.
    int32_t cursor_x = 0;
    int32_t cursor_y = 0;
    char title[128] = {};
    WebScreen screen;
    WebPageCopy page;
    WebSoundRing sound;
};

// Never destroyed: the presenter may still write while the process exits.
WebBackend& Web();
