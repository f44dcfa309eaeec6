# Shared build helpers.

# Classes register themselves from static initialisers. The engine and the subsystem
# libraries are shared libraries, linked without --as-needed, so every registration
# runs even when nothing refers to a library's symbols.
function(mx_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
endfunction()

# The project's warning flags, for every target built from the project's own sources.
function(mx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(MOTORIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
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

# mx_subsystem(NAME SOURCES f.cpp... DEPENDS lib...): the library of one subsystem.
# Source paths are relative to the repository root.
macro(mx_subsystem name)
  cmake_parse_arguments(MXS "" "" "SOURCES;DEPENDS" ${ARGN})
  set(_srcs "")
  foreach(f ${MXS_SOURCES})
    list(APPEND _srcs ${PROJECT_SOURCE_DIR}/${f})
  endforeach()
  add_library(${name} SHARED ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC engine ${MXS_DEPENDS})
  mx_warnings(${name})
  list(APPEND MX_SUBSYSTEM_LIBS ${name})
endmacro()
