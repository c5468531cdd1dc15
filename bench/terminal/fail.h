#pragma once

// Prints "encoder_vs_ncurses: " and the message, and exits with code 1.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
