# Cross-building for 64-bit Windows from Debian with mingw-w64. The -posix
# compilers: the win32-threads variant has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# The libraries scripts/windows-deps builds; MURKMOOR_WINDOWS_DEPS in the
# environment points elsewhere.
if(DEFINED ENV{MURKMOOR_WINDOWS_DEPS})
  set(MURKMOOR_WINDOWS_DEPS $ENV{MURKMOOR_WINDOWS_DEPS})
else()
  get_filename_component(MURKMOOR_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${MURKMOOR_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${MURKMOOR_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the Windows libraries, with what static linking needs.
set(ENV{PKG_CONFIG_LIBDIR} ${MURKMOOR_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
