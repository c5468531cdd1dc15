# What an install holds, the Debian package's files: the two programs, the
# sample config.lua, the game data made by the generator at install time
# beside it, the manual pages and the desktop entry.
install(TARGETS murkmoor murkmoor-headless RUNTIME DESTINATION ${MURKMOOR_INSTALL_GAMESDIR})
install(FILES ${PROJECT_SOURCE_DIR}/config.lua DESTINATION ${MURKMOOR_INSTALL_DATADIR})
install(CODE "
  set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MURKMOOR_INSTALL_DATADIR}\")
  message(STATUS \"Making the game data in \${folder}/data\")
  execute_process(COMMAND $<TARGET_FILE:murkmoor_data> data WORKING_DIRECTORY \${folder}
                  COMMAND_ERROR_IS_FATAL ANY)
  # The stamp that lets a clone's data be made again when stale; an install's never is.
  file(REMOVE \${folder}/data/made_by.txt)")
install(FILES ${PROJECT_SOURCE_DIR}/doc/murkmoor.6 ${PROJECT_SOURCE_DIR}/doc/murkmoor-headless.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/doc/murkmoor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
