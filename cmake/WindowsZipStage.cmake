# Script of cmake/WindowsZip.cmake: lays out the zip's folder in STAGE/NAME
# and packs it into NAME.zip in the current directory.
set(dir ${STAGE}/${NAME})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${dir}/board)
execute_process(COMMAND ${STRIP} -o ${dir}/quilltop.exe ${EXE} COMMAND_ERROR_IS_FATAL ANY)

# Text as Notepad and a DOS-era board read it: every line ended by CR LF,
# whatever the file had.
function(copy_with_cr_lf from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()
copy_with_cr_lf(${SOURCE}/docs/README-windows.txt ${dir}/README.txt)
copy_with_cr_lf(${SOURCE}/LICENSE ${dir}/LICENSE.txt)
copy_with_cr_lf(${SOURCE}/examples/board/Quilltop.cfg ${dir}/board/Quilltop.cfg)
copy_with_cr_lf(${SOURCE}/examples/board/members.log ${dir}/board/members.log)

file(REMOVE ${NAME}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.zip --format=zip ${NAME}
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
