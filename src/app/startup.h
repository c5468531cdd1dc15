#pragma once

void StartUp();

// ReadSettings, StartUp and the endless cycle of games: the whole program
// after the platform backend has been chosen.
[[noreturn]] void RunMurkmoor();
