#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Timed input for the headless runner, one event a line:
//   FRAME key NAME down|up    FRAME mouse DX    FRAME step MS
// FRAME counts frames handed over; an event of frame F happens right after
// frame F is handed over, before that frame's input pass (0: at start).
enum ScriptAction { ScriptKeyDown, ScriptKeyUp, ScriptMouse, ScriptStep };

struct ScriptEvent {
    uint64_t frame;
    ScriptAction action;
    int32_t value;  // virtual-key code, pixels or milliseconds
};

// Parses the script into events in file order; on a fault returns false
// with a message naming the line.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

// A key name (W, SPACE, ESCAPE, ENTER, LEFT, ...) or a hex code (0x57) as a
// virtual-key code; -1 when it names no key.
int ParseKeyName(const std::string& name);
