// What the page's script calls, on the page's main thread: input as it
// happens, and the latest cells when it draws. None of these waits on the
// game beyond the copy of one frame.

#include <emscripten.h>

#include "core/palette.h"
#include "platform/keys.h"
#include "platform/web/web_backend.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE void WebKeyDown(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey >= VIRTUAL_KEY_COUNT)
        return;
    PressKey(Web().keys, virtualKey);
    Web().inputs++;
}

EMSCRIPTEN_KEEPALIVE void WebKeyUp(int virtualKey)
{
    if (virtualKey > 0 && virtualKey < VIRTUAL_KEY_COUNT)
        ReleaseKey(Web().keys, virtualKey);
}

// Focus lost: the page hears no key up after it.
EMSCRIPTEN_KEEPALIVE void WebReleaseKeys()
{
    ReleaseAllKeys(Web().keys);
}

EMSCRIPTEN_KEEPALIVE void WebMouseMove(int dx, int dy)
{
    Web().mouse_dx += dx;
    Web().mouse_dy += dy;
    Web().inputs++;
}

// The newest frame's cells (4 bytes each: character, spare, attribute), or
// null when none came since the last call.
EMSCRIPTEN_KEEPALIVE const Cell* WebTakeFrame()
{
    WebBackend& web = Web();
    std::lock_guard<std::mutex> lock(web.screen.lock);
    if (web.screen.written == web.page.taken)
        return nullptr;
    web.page.cells = web.screen.latest;
    web.page.width = web.screen.width;
    web.page.height = web.screen.height;
    web.page.taken = web.screen.written;
    return web.page.cells.data();
}

EMSCRIPTEN_KEEPALIVE int WebFrameWidth()
{
    return Web().page.width;
}
EMSCRIPTEN_KEEPALIVE int WebFrameHeight()
{
    return Web().page.height;
}
EMSCRIPTEN_KEEPALIVE uint32_t WebFramesHandedOver()
{
    return Web().frames_handed_over.load();
}

// Where the audio worklet finds the mix (web_backend.h lays it out).
EMSCRIPTEN_KEEPALIVE const WebSoundRing* WebSoundRingAddress()
{
    return &Web().sound;
}

// The console's 16 colours as red, green, blue bytes.
EMSCRIPTEN_KEEPALIVE const PaletteColor* WebPalette()
{
    return CONSOLE_PALETTE;
}
}
