# Fails when a program names a library among its NEEDED entries that it must
# not load at start (the dynamic loader loads and starts every one of them,
# and all they need in turn, before main runs).
#   cmake -DREADELF=<readelf> -DPROGRAM=<program> -DFORBIDDEN=<regex> -P no-needed-library.cmake
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed (${_rc})")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" _needed "${_out}")
if(NOT _needed)
  message(FATAL_ERROR "${PROGRAM} has no NEEDED entries: not a dynamically linked program?")
endif()
foreach(_entry IN LISTS _needed)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" _lib "${_entry}")
  if(_lib MATCHES "${FORBIDDEN}")
    message(FATAL_ERROR "${PROGRAM} loads ${_lib} at start")
  endif()
  message(STATUS "needed: ${_lib}")
endforeach()
