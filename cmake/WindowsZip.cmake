# The release zip of the Windows build, quilltop-1.04-win64.zip in the build
# directory: quilltop.exe (without its debugging information), the README
# written for Windows (docs/README-windows.txt) and the licence, and the
# example board, every text file with CR LF line ends, all in one folder
# quilltop-1.04-win64. Built by `scripts/windows.sh`.
set(QUILLTOP_ZIP_NAME quilltop-${PROJECT_VERSION}-win64)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${QUILLTOP_ZIP_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:quilltop> -DSTRIP=${CMAKE_STRIP} -DSOURCE=${PROJECT_SOURCE_DIR}
          -DSTAGE=${CMAKE_BINARY_DIR}/zip-stage -DNAME=${QUILLTOP_ZIP_NAME} -P ${PROJECT_SOURCE_DIR}/cmake/WindowsZipStage.cmake
  DEPENDS quilltop ${PROJECT_SOURCE_DIR}/cmake/WindowsZipStage.cmake ${PROJECT_SOURCE_DIR}/docs/README-windows.txt
          ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/examples/board/Quilltop.cfg
          ${PROJECT_SOURCE_DIR}/examples/board/members.log
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing ${QUILLTOP_ZIP_NAME}.zip")
add_custom_target(windows_zip DEPENDS ${CMAKE_BINARY_DIR}/${QUILLTOP_ZIP_NAME}.zip)
