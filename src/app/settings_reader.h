#pragma once

constexpr const char* CONFIG_FILE = "config.lua";

// Runs config.lua and fills Settings; any fault ends the program through the
// configuration error exit.
void ReadSettings();
// The same on a copy of the script elsewhere (the fuzz target's), still
// named config.lua in every message.
void ReadSettingsFrom(const char* path);
