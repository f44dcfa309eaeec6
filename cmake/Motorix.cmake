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

# The subsystem libraries pick up their sources by folder. A list file in src/cmake/
# declares one library:
#   mx_subsystem(NAME [FOLDERS dir...] [FILES pattern...] [REST dir...] [SOURCES file...]
#                [DEPENDS lib...])
#   FILES    file patterns ("src/lib/Lib_mqtt*.cpp") for folders several libraries share
#   SOURCES  single files
#   FOLDERS  every .cpp below each folder, subfolders included
#   REST     the .cpp directly in each folder that no other library takes
# A file goes to the first of these that names it: a pattern or a name, then a folder,
# then the rest. Paths are relative to the repository root. mx_subsystems_resolve()
# makes the libraries; a .cpp taken twice at the same step, or a .cpp under src/ or
# scenes/ that no library takes, stops the configure step with its name.
macro(mx_subsystem name)
  cmake_parse_arguments(MXS "" "" "FOLDERS;FILES;REST;SOURCES;DEPENDS" ${ARGN})
  list(APPEND MX_SUBSYSTEM_DECLS ${name})
  set(MXS_${name}_FOLDERS ${MXS_FOLDERS})
  set(MXS_${name}_FILES ${MXS_FILES})
  set(MXS_${name}_REST ${MXS_REST})
  set(MXS_${name}_SOURCES ${MXS_SOURCES})
  set(MXS_${name}_DEPENDS ${MXS_DEPENDS})
endmacro()

macro(mx_subsystems_resolve)
  set(_root ${PROJECT_SOURCE_DIR})
  foreach(_step NAMED FOLDERS REST)
    foreach(lib ${MX_SUBSYSTEM_DECLS})
      set(_found "")
      if(_step STREQUAL "NAMED")
        foreach(pattern ${MXS_${lib}_FILES})
          file(GLOB _g CONFIGURE_DEPENDS RELATIVE ${_root} ${_root}/${pattern})
          list(APPEND _found ${_g})
        endforeach()
        list(APPEND _found ${MXS_${lib}_SOURCES})
      elseif(_step STREQUAL "FOLDERS")
        foreach(dir ${MXS_${lib}_FOLDERS})
          file(GLOB_RECURSE _g CONFIGURE_DEPENDS RELATIVE ${_root} ${_root}/${dir}/*.cpp)
          list(APPEND _found ${_g})
        endforeach()
      else()
        foreach(dir ${MXS_${lib}_REST})
          file(GLOB _g CONFIGURE_DEPENDS RELATIVE ${_root} ${_root}/${dir}/*.cpp)
          list(APPEND _found ${_g})
        endforeach()
      endif()
      list(REMOVE_DUPLICATES _found)
      foreach(f ${_found})
        if(DEFINED _step_${f})
          if(_step_${f} STREQUAL _step AND NOT _owner_${f} STREQUAL lib)
            message(FATAL_ERROR "${f} is taken by both ${_owner_${f}} and ${lib}: fix the lists in src/cmake/")
          endif()
        else()
          set(_step_${f} ${_step})
          set(_owner_${f} ${lib})
          list(APPEND _srcs_${lib} ${f})
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS RELATIVE ${_root} ${_root}/src/*.cpp ${_root}/scenes/*.cpp)
  foreach(f ${_all})
    if(NOT DEFINED _owner_${f})
      message(FATAL_ERROR "${f} belongs to no library: add its folder or name to a list in src/cmake/")
    endif()
  endforeach()
  # A library without sources is left out, and out of the others' dependencies.
  set(_made "")
  foreach(lib ${MX_SUBSYSTEM_DECLS})
    if(_srcs_${lib})
      list(APPEND _made ${lib})
    endif()
  endforeach()
  foreach(lib ${_made})
    list(SORT _srcs_${lib})
    set(_paths "")
    foreach(f ${_srcs_${lib}})
      list(APPEND _paths ${_root}/${f})
    endforeach()
    set(_deps "")
    foreach(d ${MXS_${lib}_DEPENDS})
      if(d IN_LIST _made OR NOT d IN_LIST MX_SUBSYSTEM_DECLS)
        list(APPEND _deps ${d})
      endif()
    endforeach()
    add_library(${lib} SHARED ${_paths})
    target_include_directories(${lib} PUBLIC ${_root})
    target_link_libraries(${lib} PUBLIC engine ${_deps})
    mx_warnings(${lib})
  endforeach()
  set(MX_SUBSYSTEM_LIBS ${_made})
endmacro()
