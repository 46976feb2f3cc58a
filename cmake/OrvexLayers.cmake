# The plug-in's layers: framework <- reader <- model <- producer. Sources name
# a header by its layer folder ("reader/ByteCursor.h"). Each layer's include
# root is a folder of the build tree that holds only a link to its own source
# folder, so a layer target sees its own headers and those of the layers it
# links, and an include that points up a layer does not compile.

# Makes target, an object library of the layer in folder, position
# independent and gives it (and whatever links it) that layer's include root.
function(orvex_add_layer target folder)
  set(root "${CMAKE_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
