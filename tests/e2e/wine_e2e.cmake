# The native runner is the debug build's, which ./test builds before the
# Windows phase: it replays a recording made under Wine and plays the long
# game frame for frame against the Windows one.
set(MURKMOOR_NATIVE_HEADLESS ${PROJECT_SOURCE_DIR}/build/debug/src/app/murkmoor-headless
    CACHE FILEPATH "the build machine's headless runner, for the Windows frames' comparison")

# The zip's game under Wine (scripts/windows-package makes the zip): in a
# terminal without a display, recording the game for the native runner to
# replay, and in a console window on an X display of its own. Each makes its
# own Wine prefix.
add_executable(console_text console_text.cpp)

# Python by its path: a program target of a cross build would run under Wine.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(case tmux desktop)
  murkmoor_script_test(wine_e2e_${case} 240 ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/wine_e2e.py ${case}
                       ${CMAKE_BINARY_DIR}/murkmoor-windows.zip $<TARGET_FILE:console_text>
                       ${CMAKE_CURRENT_BINARY_DIR}/wine_e2e_${case} ${MURKMOOR_NATIVE_HEADLESS})
endforeach()
# Their key holds are the point: the other tests do not stretch them.
set_tests_properties(wine_e2e_tmux wine_e2e_desktop PROPERTIES RUN_SERIAL TRUE)

# The same game twice from the Windows headless runner.
murkmoor_script_test(wine_frames 180 ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/wine_frames.py
                     $<TARGET_FILE:murkmoor-headless> ${CMAKE_BINARY_DIR}/murkmoor-windows.zip
                     ${CMAKE_CURRENT_BINARY_DIR}/wine_frames)

# A long game, native and Windows frame for frame.
murkmoor_script_test(wine_frames_long 300 ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/wine_frames_long.py
                     $<TARGET_FILE:murkmoor-headless> ${CMAKE_BINARY_DIR}/murkmoor-windows.zip
                     ${MURKMOOR_NATIVE_HEADLESS} ${CMAKE_CURRENT_BINARY_DIR}/wine_frames_long)

# The game built once more in another folder is the same program.
murkmoor_script_test(windows_exe_again 240 ${CMAKE_CURRENT_SOURCE_DIR}/windows_exe_again.sh ${PROJECT_SOURCE_DIR}
                     "${MURKMOOR_ICON}" $<TARGET_FILE:murkmoor> ${CMAKE_CURRENT_BINARY_DIR}/windows_exe_again)
