# Warnings, floating-point and sanitizer flags for every target of the project.

set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(MSVC)
  # Untested here (no MSVC on the build machines): sources are UTF-8, and
  # __cplusplus tells the truth. Under the default /fp:precise, Visual
  # Studio 2022 (17.0) and later do not contract a * b + c into a fused
  # multiply-add; older versions do, which changes parsed numbers.
  add_compile_options(/W4 /permissive- /utf-8 /Zc:__cplusplus)
  if(MSVC_VERSION LESS 1930)
    message(WARNING "MSVC before Visual Studio 2022 contracts floating-point operations: "
                    "ASCII numbers may parse differently from the other builds")
  endif()
  if(ORVEX_WERROR)
    add_compile_options(/WX)
  endif()
  if(ORVEX_SANITIZE)
    message(FATAL_ERROR "ORVEX_SANITIZE is for g++ and clang")
  endif()
  return()
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(ORVEX_WERROR)
  add_compile_options(-Werror)
endif()

# assert checks the internal protocols of the reader and the model in the
# builds the tests and fuzz targets run (Debug, RelWithDebInfo), where CMake
# would otherwise define NDEBUG for RelWithDebInfo; Release, the build that
# is shipped and benchmarked, keeps NDEBUG.
if(ORVEX_ASSERTIONS)
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-UNDEBUG>)
endif()

# The ASCII number grammar rounds after every multiply and add; a fused
# multiply-add would change results, so contraction is off everywhere.
add_compile_options(-ffp-contract=off)

if(ORVEX_SANITIZE)
  add_compile_options(-fsanitize=${ORVEX_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVEX_SANITIZE})
endif()
