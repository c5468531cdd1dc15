#pragma once

// std::bit_cast by the compiler's own built-in, which g++ and clang share:
// Emscripten's C++ library comes without std::bit_cast.
template <class To, class From>
constexpr To BitCast(const From& from)
{
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
