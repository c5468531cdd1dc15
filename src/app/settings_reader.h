#pragma once

#include <string>

#include "platform/game_folders.h"

constexpr const char* CONFIG_FILE = GAME_CONFIG_FILE;

// Runs config.lua and fills Settings; any fault ends the program through the
// configuration error exit.
void ReadSettings();
// The same on a copy of the script elsewhere (the fuzz target's), still
// named config.lua in every message.
void ReadSettingsFrom(const char* path);
// The two halves of that: the script's text as Lua is to read it, and its
// run, for a replay that runs the text its recording holds.
std::string ReadSettingsScript(const char* path);
void RunSettingsScript(const std::string& script);
