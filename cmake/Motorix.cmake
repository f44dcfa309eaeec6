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
#   mx_subsystem(NAME [FOLDERS dir...] [FILES pattern...] [SOURCES file...] [REST dir...]
#                [OTHERS dir...] [DEPENDS lib...])
#   FILES    file patterns ("src/lib/Lib_mqtt*.cpp") for folders several libraries share
#   SOURCES  single files
#   FOLDERS  every .cpp below each folder, subfolders included
#   REST     the .cpp directly in each folder that no pattern, name or folder takes
#   OTHERS   every .cpp below each folder that nothing else takes (one library holds it,
#            and it links every other subsystem library)
# A file goes to the first of these that names it: a pattern or a name, then a folder,
# then the rest, then the others; where two folders of one step hold it, the deeper one
# wins. Paths are relative to the repository root. The library exists from its
# declaration (a list may add to it with target_link_libraries and the like);
# mx_subsystems_resolve() gives it its sources and links it to DEPENDS (a subsystem
# library there that no list declares is left out). A .cpp taken twice at the same step and
# depth, or a .cpp under src/ or scenes/ that no library takes, stops the configure step
# with its name.
macro(mx_subsystem name)
  cmake_parse_arguments(MXS "" "" "FOLDERS;FILES;REST;OTHERS;SOURCES;DEPENDS" ${ARGN})
  list(APPEND MX_SUBSYSTEM_DECLS ${name})
  foreach(_key FOLDERS FILES REST OTHERS SOURCES DEPENDS)
    set(MXS_${name}_${_key} ${MXS_${_key}})
  endforeach()
  add_library(${name} SHARED)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC engine)
  mx_warnings(${name})
endmacro()

macro(mx_subsystems_resolve)
  set(_root ${PROJECT_SOURCE_DIR})
  set(_claimed "")
  foreach(_step NAMED FOLDERS REST OTHERS)
    foreach(lib ${MX_SUBSYSTEM_DECLS})
      # Pairs of (depth, file): the depth is the length of the folder that found it.
      set(_found "")
      if(_step STREQUAL "NAMED")
        foreach(pattern ${MXS_${lib}_FILES})
          file(GLOB _g CONFIGURE_DEPENDS RELATIVE ${_root} ${_root}/${pattern})
          foreach(f ${_g})
            list(APPEND _found "0|${f}")
          endforeach()
        endforeach()
        foreach(f ${MXS_${lib}_SOURCES})
          list(APPEND _found "0|${f}")
        endforeach()
      else()
        foreach(dir ${MXS_${lib}_${_step}})
          if(_step STREQUAL "REST")
            file(GLOB _g CONFIGURE_DEPENDS RELATIVE ${_root} ${_root}/${dir}/*.cpp)
          else()
            file(GLOB_RECURSE _g CONFIGURE_DEPENDS RELATIVE ${_root} ${_root}/${dir}/*.cpp)
          endif()
          string(LENGTH "${dir}" _depth)
          foreach(f ${_g})
            list(APPEND _found "${_depth}|${f}")
          endforeach()
        endforeach()
      endif()
      foreach(_pair ${_found})
        string(FIND "${_pair}" "|" _bar)
        string(SUBSTRING "${_pair}" 0 ${_bar} _depth)
        math(EXPR _bar "${_bar} + 1")
        string(SUBSTRING "${_pair}" ${_bar} -1 f)
        if(NOT DEFINED _step_${f})
          set(_step_${f} ${_step})
          set(_depth_${f} ${_depth})
          set(_owner_${f} ${lib})
          list(APPEND _claimed ${f})
        elseif(_step_${f} STREQUAL _step AND NOT _owner_${f} STREQUAL lib)
          if(_depth GREATER _depth_${f})
            set(_depth_${f} ${_depth})
            set(_owner_${f} ${lib})
          elseif(_depth EQUAL _depth_${f})
            message(FATAL_ERROR "${f} is taken by both ${_owner_${f}} and ${lib}: fix the lists in src/cmake/")
          endif()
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
  list(SORT _claimed)
  foreach(lib ${MX_SUBSYSTEM_DECLS})
    set(_paths "")
    foreach(f ${_claimed})
      if(_owner_${f} STREQUAL lib)
        list(APPEND _paths ${_root}/${f})
      endif()
    endforeach()
    if(NOT _paths)
      # A library whose folders hold nothing yet is built from one empty file.
      set(_paths ${PROJECT_BINARY_DIR}/mx_empty_library.cpp)
      file(CONFIGURE OUTPUT ${_paths} CONTENT "// A subsystem library without sources yet.\n")
    endif()
    target_sources(${lib} PRIVATE ${_paths})
    # A subsystem library named in DEPENDS but declared by no list is left out.
    set(_deps "")
    foreach(d ${MXS_${lib}_DEPENDS})
      if(d IN_LIST MX_SUBSYSTEM_DECLS OR NOT d MATCHES "^mx_")
        list(APPEND _deps ${d})
      endif()
    endforeach()
    if(MXS_${lib}_OTHERS)
      list(APPEND _deps ${MX_SUBSYSTEM_DECLS})
      list(REMOVE_ITEM _deps ${lib})
      list(REMOVE_DUPLICATES _deps)
    endif()
    target_link_libraries(${lib} PUBLIC ${_deps})
  endforeach()
  set(MX_SUBSYSTEM_LIBS ${MX_SUBSYSTEM_DECLS})
endmacro()
