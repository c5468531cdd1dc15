#pragma once

constexpr const char* CONFIG_FILE = "config.lua";

// Runs config.lua and fills Settings; any fault ends the program through the
// configuration error exit.
void ReadSettings();
