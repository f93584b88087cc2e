# Installing QUILLTOP the way a Linux tool is installed: the programs in
# bin/, their manual pages in section 1, their bash completions where
# bash-completion loads them by command name, and the README, the licence,
# the example board, systemd units and a cron file among the documentation.
# The Debian packages (debian/) split this same tree in two.
#
#   cmake --install BUILD [--prefix /usr]

include(GNUInstallDirs)

install(TARGETS quilltop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/quilltop.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(QUILLTOP_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/completions/quilltop DESTINATION ${QUILLTOP_COMPLETIONS_DIR})

# quilltop-preview is built only where its libraries were found; its page
# goes with it, so no manual page speaks of a program that is not there.
if(TARGET quilltop-preview)
  install(TARGETS quilltop-preview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/quilltop-preview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/quilltop-preview DESTINATION ${QUILLTOP_COMPLETIONS_DIR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Only the board's two inputs: what a run makes there is not part of it.
install(FILES ${PROJECT_SOURCE_DIR}/examples/board/Quilltop.cfg ${PROJECT_SOURCE_DIR}/examples/board/members.log
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/board)
# Templates to copy to /etc: units for one board directory each (run, hourly
# timer, run on a changed member log), and an /etc/cron.d file.
install(FILES ${PROJECT_SOURCE_DIR}/examples/systemd/quilltop@.service
              ${PROJECT_SOURCE_DIR}/examples/systemd/quilltop@.timer
              ${PROJECT_SOURCE_DIR}/examples/systemd/quilltop@.path
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/systemd)
install(FILES ${PROJECT_SOURCE_DIR}/examples/cron/quilltop DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/cron)
