#pragma once

// Lets the compiler check a printf-style format against its arguments: the
// format is parameter `string`, its arguments start at parameter `first`.
#if defined(__GNUC__)
#define PRINTF_FORMAT(string, first) __attribute__((format(printf, string, first)))
#else
#define PRINTF_FORMAT(string, first)
#endif
