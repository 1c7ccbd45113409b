cmake_minimum_required(VERSION 3.16)
# Run by CTest: fails when a test program of a lower layer reaches a library
# it must not (LIBS: the target's link closure, worked out at configure time;
# FORBIDDEN: the names that must not be in it; PROGRAM: the built program,
# whose NEEDED entries must name none of the FORBIDDEN_SO shared libraries).
foreach(_lib ${LIBS})
  if(_lib IN_LIST FORBIDDEN)
    message(FATAL_ERROR "${PROGRAM} links ${_lib}")
  endif()
endforeach()
find_program(READELF readelf)
if(READELF)
  execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
  endif()
  foreach(_so ${FORBIDDEN_SO})
    if(_dynamic MATCHES "${_so}")
      message(FATAL_ERROR "${PROGRAM} needs ${_so}")
    endif()
  endforeach()
endif()
message(STATUS "${PROGRAM}: links none of ${FORBIDDEN}")
