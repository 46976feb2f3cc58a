# Installs the build to a fresh prefix, builds examples/embed against that
# prefix as a separate CMake project, and runs it on the bundled cube.
# Run with cmake -P and -DBUILD_DIR, -DSOURCE_DIR, -DWORK_DIR, -DCXX_COMPILER;
# -DSANITIZE builds the host with the sanitizers the libraries were built with.
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR CXX_COMPILER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")

# Only the public headers may be installed.
file(GLOB_RECURSE headers RELATIVE "${prefix}/include" "${prefix}/include/*")
foreach(header ${headers})
  if(NOT header MATCHES "^(orvex|orvex_stl)/[A-Za-z0-9]+\\.h$")
    message(FATAL_ERROR "unexpected installed file include/${header}")
  endif()
endforeach()
if(NOT EXISTS "${prefix}/include/orvex_stl/STLProducer.h")
  message(FATAL_ERROR "include/orvex_stl/STLProducer.h was not installed")
endif()

set(sanitize_flags "")
if(SANITIZE)
  set(sanitize_flags -DCMAKE_CXX_FLAGS=-fsanitize=${SANITIZE}
                     -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=${SANITIZE})
endif()
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/embed" -B "${WORK_DIR}/build"
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=Release ${sanitize_flags})
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run("${WORK_DIR}/build/embed-example" "${SOURCE_DIR}/examples/cube.stl")
if(NOT run_output STREQUAL "cube.stl: 12 polygons, 8 vertices\n")
  message(FATAL_ERROR "unexpected output of the embedded host: '${run_output}'")
endif()
message(STATUS "embedded host: ${run_output}")
file(REMOVE_RECURSE "${WORK_DIR}")
