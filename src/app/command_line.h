#pragma once

// The game's options. --help, --version and --init-config do their work and
// end the program; any other argument ends it with a usage line and status
// 2. Without arguments, or with --record or --replay and a file, this
// returns and the game starts.
void HandleCommandLine(int argc, char** argv);
