# Installing QUILLTOP the way a Linux tool is installed: the programs in
# bin/, their manual pages in section 1, their bash completions where
# bash-completion loads them by command name, and the README, the licence,
# the example board, systemd units and a cron file among the documentation;
# and a Debian package of the same.
#
#   cmake --install BUILD [--prefix /usr]
#   cpack -G DEB --config BUILD/CPackConfig.cmake     (or: cd BUILD && cpack)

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

# The Debian package: quilltop_VERSION_ARCH.deb, its version the project's,
# the one `quilltop --version` prints and the bulletins' banners show.
set(QUILLTOP_PACKAGE_MAINTAINER "The QUILLTOP developers <quilltop@example.org>"
    CACHE STRING "Maintainer named in the Debian package (Name <address>)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilltop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The QUILLTOP developers")
set(CPACK_PACKAGE_CONTACT ${QUILLTOP_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bulletins of a BBS's newest supporting members")
set(CPACK_PACKAGE_DESCRIPTION
    "QUILLTOP reads a bulletin-board system's member log and writes four\n"
    "ready-made bulletin screens announcing the newest supporting members:\n"
    "ANSI (colour escape sequences), ASCII (code page 437 text), RIP (a\n"
    "RIPscrip scene of buttons) and WILDCAT (Wildcat BBS @-codes). It is run\n"
    "in the board's directory, from a terminal, a board event or cron.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLTOP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are read off the installed programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(TARGET quilltop-preview)
  # Fonts read at run time: the 8 x 8 console font draws every RIP label;
  # without the Hershey script font, font 7 falls back to the bitmap font.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "console-setup-linux")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hershey-fonts-data")
endif()

include(CPack)
