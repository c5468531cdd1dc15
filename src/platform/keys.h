#pragma once

// The Windows virtual-key codes the game asks for. Letters and digits are
// their upper-case ASCII codes ('W', '1').
enum VirtualKey {
    KeyEnter = 0x0D,
    KeyEscape = 0x1B,
    KeySpace = 0x20,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
};

constexpr int VIRTUAL_KEY_COUNT = 256;
