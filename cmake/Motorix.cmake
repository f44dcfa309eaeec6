# Shared build helpers.

# Classes register themselves from static initialisers, so every library that
# holds registered classes is linked whole into the programs that use it.
function(mx_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

function(mx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# mx_add_test_program(NAME dir LIBS lib...): one GoogleTest program from every
# *_test.cpp below tests/<dir>, discovered by CTest.
function(mx_add_test_program name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  mx_warnings(${name})
  target_link_libraries(${name} PRIVATE mx_test_support GTest::gmock)
  mx_link_whole(${name} ${ARG_LIBS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "MOTORIX_RES_DIR=${PROJECT_SOURCE_DIR};MOTORIX_HEADLESS=1"
    DISCOVERY_TIMEOUT 60)
endfunction()

# mx_subsystem(NAME SOURCES f.cpp... DEPENDS lib...): a static library of one subsystem.
# Source paths are relative to the repository root.
macro(mx_subsystem name)
  cmake_parse_arguments(MXS "" "" "SOURCES;DEPENDS" ${ARGN})
  set(_srcs "")
  foreach(f ${MXS_SOURCES})
    list(APPEND _srcs ${PROJECT_SOURCE_DIR}/${f})
  endforeach()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Libraries with registered classes appear whole everywhere: CMake refuses one library
  # linked both whole and plain in the same program.
  target_link_libraries(${name} PUBLIC engine_whole)
  foreach(dep ${MXS_DEPENDS})
    if(dep IN_LIST MX_SUBSYSTEM_LIBS)
      target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  mx_warnings(${name})
  list(APPEND MX_SUBSYSTEM_LIBS ${name})
endmacro()
