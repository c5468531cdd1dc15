#pragma once

#include <cstdint>

#include "core/cell.h"

// The console window the game draws in: taken over once, given back as it
// was found (size, title, cursor, input mode), also on Ctrl+C and on close.
// False when standard output is no console.
bool TakeOverConsole();
void RestoreWindowsConsole();
void SetWindowsConsoleTitle(const char* title);
void SetWindowsConsoleSize(int32_t width, int32_t height);
// On the presenter thread; nothing once the console has been given back.
void WriteWindowsConsole(const Cell* cells, int32_t width, int32_t height);
