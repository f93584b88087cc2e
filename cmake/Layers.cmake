# The layers as libraries: each src/<layer>/CMakeLists.txt builds
# quilltop_<layer> and links the layers below it that it may use, nothing
# else. A layer's headers are found as "<layer>/name.h" through a folder of
# the build that holds that one layer (a link to src/<layer>), and that folder
# reaches only the libraries that link the layer; so a layer that includes a
# header of one above it, or calls into it, does not build.
#
#   quilltop_layer(<layer> <sources>...)

function(quilltop_layer layer)
  set(target quilltop_${layer})
  add_library(${target} STATIC ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
