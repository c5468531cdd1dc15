#pragma once

// Prints the program's name and the message, and exits with code 1.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
