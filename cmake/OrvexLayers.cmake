# The plug-in's layers: framework <- reader <- model <- producer. Sources name
# a header by its layer folder ("reader/ByteCursor.h"). Each layer's include
# root is a folder of the build tree that holds only a link to its own source
# folder, so a layer target sees its own headers and those of the layers it
# links, and an include that points up a layer does not compile. The hosts'
# libraries in tools/ and python/ have include roots of the same kind, so
# they see the public headers and each other's folders but not the layers.

# Gives target (and whatever links it) an include root that holds only
# folder, a path below the project's source folder ("tools/host").
function(orvex_add_include_root target folder)
  set(root "${CMAKE_BINARY_DIR}/layers/${folder}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# Makes target, a library of the layer in folder, position independent and
# gives it (and whatever links it) that layer's include root.
function(orvex_add_layer target folder)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  orvex_add_include_root(${target} ${folder})
endfunction()
