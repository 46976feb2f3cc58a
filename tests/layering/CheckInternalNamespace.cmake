# Fails when an object of the reader or model layer defines a symbol directly
# in namespace Orvex rather than in Orvex::Stl. Weak definitions (inline
# members and templates of the framework stand-in, emitted where they are
# used) belong to the framework and are left out.
# Usage: cmake -DOBJECTS=<object files separated by |> -DNM=<nm> -P CheckInternalNamespace.cmake

string(REPLACE "|" ";" objects "${OBJECTS}")
list(LENGTH objects objectCount)
if(objectCount EQUAL 0)
  message(FATAL_ERROR "no object files given")
endif()

set(misplaced "")
foreach(object IN LISTS objects)
  execute_process(COMMAND "${NM}" -C --defined-only "${object}"
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${object}: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    # "<address> <type> <name>": only code and data the object defines as
    # its own (weak, unique and group-signature entries are left out).
    if(NOT line MATCHES "^[0-9a-fA-F]* *([BbDdGgRrSsTt]) (.*)$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^(vtable|typeinfo|typeinfo name|guard variable|VTT|construction vtable) for "
                         "" entity "${name}")
    if(entity MATCHES "^Orvex::" AND NOT entity MATCHES "^Orvex::Stl::")
      string(APPEND misplaced "  ${name}  (${object})\n")
    endif()
  endforeach()
endforeach()

if(NOT misplaced STREQUAL "")
  message(FATAL_ERROR "Reader or model symbols directly in namespace Orvex:\n${misplaced}")
endif()
message(STATUS "The ${objectCount} reader and model objects define nothing directly in Orvex")
