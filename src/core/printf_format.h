#pragma once

// Lets the compiler check a printf-style format against its arguments: the
// format is parameter `string`, its arguments start at parameter `first`.
// MinGW's own printf is the GNU one (C99 formats such as %zu).
#if defined(__MINGW32__)
#define PRINTF_FORMAT(string, first) __attribute__((format(gnu_printf, string, first)))
#elif defined(__GNUC__)
#define PRINTF_FORMAT(string, first) __attribute__((format(printf, string, first)))
#else
#define PRINTF_FORMAT(string, first)
#endif
