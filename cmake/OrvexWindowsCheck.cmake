# The Windows build where Boost's compiled libraries are missing (Debian's
# MinGW-w64 has none): every source of framework/, memory/, reader/, model/
# and producer/ compiled for Windows against Boost's headers alone, the framework
# library linked as a DLL, the embedding example compiled, and the tests that
# need no Boost library (the platform layer's, the framework's, file ids)
# built with GoogleTest from its sources and run by CTest through
# CMAKE_CROSSCOMPILING_EMULATOR (Wine). The plug-in DLL itself is not linked.
# Included by the top-level CMakeLists.txt when ORVEX_WINDOWS_CHECK is on.

if(NOT WIN32)
  message(FATAL_ERROR "ORVEX_WINDOWS_CHECK builds for Windows only: configure with "
                      "-DCMAKE_TOOLCHAIN_FILE=cmake/MinGWToolchain.cmake")
endif()

# Boost's headers from the build machine, through a folder that holds only
# them: the machine's include folder as a whole would put its C library's
# headers before the Windows ones.
find_path(ORVEX_BOOST_INCLUDE_DIR boost/version.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT ORVEX_BOOST_INCLUDE_DIR)
  message(FATAL_ERROR "Boost's headers not found; set ORVEX_BOOST_INCLUDE_DIR to the folder "
                      "that holds boost/version.hpp")
endif()
set(boostHeaders "${CMAKE_BINARY_DIR}/boost-headers")
file(MAKE_DIRECTORY "${boostHeaders}")
file(CREATE_LINK "${ORVEX_BOOST_INCLUDE_DIR}/boost" "${boostHeaders}/boost" SYMBOLIC)
foreach(component filesystem system)
  add_library(Boost::${component} INTERFACE IMPORTED)
  set_target_properties(Boost::${component} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${boostHeaders}")
endforeach()

add_subdirectory(framework)
include(cmake/OrvexLayers.cmake)
add_subdirectory(memory)
add_subdirectory(reader)
add_subdirectory(model)
add_subdirectory(producer)
# Its link needs Boost's libraries; its objects are compiled all the same.
set_target_properties(orvex_stl_producer PROPERTIES EXCLUDE_FROM_ALL TRUE)

# Every source of the five folders is compiled by one of the targets above,
# save the other platforms' backends.
set(compiled "")
foreach(target orvex_api orvex_memory orvex_stl_reader orvex_stl_model orvex_stl_producer_objects)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${folder}")
    list(APPEND compiled "${source}")
  endforeach()
endforeach()
file(GLOB_RECURSE present CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/framework/*.cpp ${PROJECT_SOURCE_DIR}/memory/*.cpp
  ${PROJECT_SOURCE_DIR}/reader/*.cpp ${PROJECT_SOURCE_DIR}/model/*.cpp
  ${PROJECT_SOURCE_DIR}/producer/*.cpp)
list(FILTER present EXCLUDE REGEX "/(memory|reader/platform)/[A-Za-z]+Posix\\.cpp$")
list(REMOVE_ITEM present ${compiled})
if(present)
  list(JOIN present "\n  " left)
  message(FATAL_ERROR "Not compiled by the Windows check (add them to their layer's target):\n"
                      "  ${left}")
endif()

# A host's view: the embedding example compiled against the public
# headers, which import the plug-in's classes from its DLL.
add_library(orvex_embed_example_objects OBJECT ${PROJECT_SOURCE_DIR}/examples/embed/main.cpp)
target_include_directories(orvex_embed_example_objects PRIVATE
  ${PROJECT_SOURCE_DIR}/producer/include)
target_link_libraries(orvex_embed_example_objects PRIVATE orvex_api)

if(NOT ORVEX_BUILD_TESTS)
  return()
endif()
enable_testing()
include(GoogleTest)

# Wine in a prefix of this build folder, without a display, quietly, and
# without offering to install its .NET and HTML runtimes. The same command
# lists the tests and runs them.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR env -u DISPLAY -u WAYLAND_DISPLAY
      "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" WINEDEBUG=-all
      "WINEDLLOVERRIDES=mscoree,mshtml=" ${CMAKE_CROSSCOMPILING_EMULATOR})
elseif(NOT CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_CROSSCOMPILING)
  message(WARNING "No Wine found (set CMAKE_CROSSCOMPILING_EMULATOR): the tests are built "
                  "but ctest cannot run them")
endif()

# GoogleTest from its sources, with its own warning flags rather than ours.
set(ORVEX_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's sources (Debian: the googletest package)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
get_directory_property(orvexOptions COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${ORVEX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${orvexOptions}")

add_subdirectory(tests/platform)

# The framework's tests: the string conversions and lower-casing with a
# 16-bit wchar_t, through the DLL's exports. The tests of the other layers
# need Boost's libraries, save the one of file ids below.
file(GLOB frameworkTests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/framework/*.cpp)
add_executable(framework_tests ${frameworkTests})
target_link_libraries(framework_tests PRIVATE orvex_api GTest::gtest_main)
target_compile_definitions(framework_tests PRIVATE
  ORVEX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
gtest_discover_tests(framework_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

# File ids: the name taken and lower-cased in UTF-16, surrogate pairs included.
add_executable(file_id_tests ${PROJECT_SOURCE_DIR}/tests/model/FileIdTest.cpp
                             ${PROJECT_SOURCE_DIR}/model/FileName.cpp)
target_include_directories(file_id_tests PRIVATE ${PROJECT_BINARY_DIR}/layers/model)
target_link_libraries(file_id_tests PRIVATE orvex_api GTest::gtest_main)
gtest_discover_tests(file_id_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
