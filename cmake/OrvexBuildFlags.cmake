# Warnings, floating-point and sanitizer flags for every target of the project.

set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(ORVEX_WERROR)
  add_compile_options(-Werror)
endif()

# The ASCII number grammar rounds after every multiply and add; a fused
# multiply-add would change results, so contraction is off everywhere.
add_compile_options(-ffp-contract=off)

if(ORVEX_SANITIZE)
  add_compile_options(-fsanitize=${ORVEX_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVEX_SANITIZE})
endif()
