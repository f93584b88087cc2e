# The tests of the cross build for Windows, run under Wine (the toolchain
# file makes wine64 CMake's emulator): the unit tests of the layers above the
# platform that drive them in-process, and those of the Windows platform
# layer. A whole quilltop.exe run is compared with the Linux build's by
# tests/windows/compare_runs.sh.
#
# GoogleTest is built from Debian's sources (the googletest package) by the
# cross compiler, with its own warnings left to it.
set(QUILLTOP_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUILLTOP_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

add_library(quilltop_test_support STATIC support/test_files.cpp)
target_include_directories(quilltop_test_support PUBLIC .)
target_link_libraries(quilltop_test_support PUBLIC quilltop_platform gtest)

# What every Wine process of the tests starts with: a Wine prefix of the
# build's own, made on the first start, so that a fresh machine needs no
# set-up; and Wine's words off but for its err:virtual channel, so that a
# start that fails to map Windows' fixed pages says so.
set(QUILLTOP_WINE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all,err+virtual")

# One program per layer, each one Wine process for all its cases (a Wine
# start costs far more than a case), linked with the layer it tests.
function(quilltop_windows_tests name layer)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quilltop_${layer} quilltop_test_support gtest gtest_main)
  add_test(NAME windows.${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(windows.${name} PROPERTIES ENVIRONMENT "${QUILLTOP_WINE_ENVIRONMENT}")
endfunction()

quilltop_windows_tests(system_tests system
  system/byte_search_test.cpp
  system/console_test.cpp
  system/file_facts_test.cpp
  system/path_names_test.cpp
  system/windows/console_windows_test.cpp
  system/windows/error_windows_test.cpp
  system/windows/path_names_windows_test.cpp
  system/windows/wide_command_line_windows_test.cpp
)
quilltop_windows_tests(platform_tests platform
  platform/file_error_test.cpp
  platform/temporary_name_test.cpp
  platform/windows/directory_lock_windows_test.cpp
  platform/windows/files_windows_test.cpp
)
quilltop_windows_tests(memberlog_tests memberlog
  memberlog/member_log_test.cpp
  memberlog/utf8_field_test.cpp
)
quilltop_windows_tests(bulletin_tests bulletin
  bulletin/ansi_format_test.cpp
  bulletin/backward_reader_test.cpp
  bulletin/ascii_format_test.cpp
  bulletin/bulletin_format_test.cpp
  bulletin/rip_format_test.cpp
  bulletin/run_config_test.cpp
  bulletin/stages_test.cpp
  bulletin/wildcat_format_test.cpp
)
quilltop_windows_tests(run_tests run
  run/plain_words_test.cpp
  run/screens_test.cpp
  run/windows_pipe_input_test.cpp
)
# The pipe test runs the built quilltop.exe.
target_compile_definitions(run_tests PRIVATE QUILLTOP_EXE="$<TARGET_FILE:quilltop>")
add_dependencies(run_tests quilltop)

# Ctrl-C needs a console to be pressed in: Wine makes one for a program whose
# standard streams are a terminal, so this one runs under script(1)'s
# pseudo-terminal, Wine started there as the emulator starts it.
add_executable(break_tests run/windows_break_test.cpp)
target_link_libraries(break_tests PRIVATE quilltop_run quilltop_test_support gtest gtest_main)
find_program(QUILLTOP_SCRIPT script REQUIRED)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" QUILLTOP_WINE_COMMAND)
add_test(NAME windows.break_tests
         COMMAND ${QUILLTOP_SCRIPT} -qec "'${QUILLTOP_WINE_COMMAND}' '$<TARGET_FILE:break_tests>' --gtest_brief=1" /dev/null)
# A break the handler does not take ends the process or leaves it waiting on
# the handler's lock: the time limit fails the latter.
set_tests_properties(windows.break_tests PROPERTIES ENVIRONMENT "${QUILLTOP_WINE_ENVIRONMENT}" TIMEOUT 120)
