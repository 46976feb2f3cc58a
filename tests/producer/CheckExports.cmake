# Fails unless the plug-in's dynamic symbol table holds only the members,
# vtables and typeinfo of STLProducer and STLProducerOptions.
# Usage: cmake -DLIBRARY=<path of the shared library> -DNM=<nm> -P CheckExports.cmake

execute_process(COMMAND "${NM}" -DC --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
endif()

set(allowed
    "^Orvex::STLProducer::"
    "^Orvex::STLProducerOptions::"
    "^(vtable|typeinfo|typeinfo name) for Orvex::STLProducer(Options)?$"
    # Provided by the linker in every shared object.
    "^(_init|_fini|_edata|_end|__bss_start)$")

string(REPLACE "\n" ";" lines "${symbols}")
set(unexpected "")
set(foundProducer FALSE)
foreach(line IN LISTS lines)
  # "<address> <type> <name>"
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  if(name STREQUAL "")
    continue()
  endif()
  if(name MATCHES "^Orvex::STLProducer::BeginProcess")
    set(foundProducer TRUE)
  endif()
  set(ok FALSE)
  foreach(pattern IN LISTS allowed)
    if(name MATCHES "${pattern}")
      set(ok TRUE)
    endif()
  endforeach()
  if(NOT ok)
    string(APPEND unexpected "  ${name}\n")
  endif()
endforeach()

if(NOT foundProducer)
  message(FATAL_ERROR "Orvex::STLProducer::BeginProcess is not exported by ${LIBRARY}")
endif()
if(NOT unexpected STREQUAL "")
  message(FATAL_ERROR "Symbols exported beyond the two public classes:\n${unexpected}")
endif()
message(STATUS "Exports of ${LIBRARY} are the two public classes only")
