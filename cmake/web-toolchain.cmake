# Building for browsers and node with Debian's Emscripten: WebAssembly with
# threads (shared memory), the libraries from scripts/web-deps.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The libraries scripts/web-deps builds; MURKMOOR_WEB_DEPS in the
# environment points elsewhere.
if(DEFINED ENV{MURKMOOR_WEB_DEPS})
  set(MURKMOOR_WEB_DEPS $ENV{MURKMOOR_WEB_DEPS})
else()
  get_filename_component(MURKMOOR_WEB_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix ABSOLUTE)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${MURKMOOR_WEB_DEPS})
set(CMAKE_PREFIX_PATH ${MURKMOOR_WEB_DEPS})

# pkg-config sees only the web libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${MURKMOOR_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread")
