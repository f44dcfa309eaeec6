# How the subsystem libraries take their sources (mx_subsystem in cmake/Motorix.cmake):
# small source trees configured with cmake, the owners of their files compared.
# Run as: cmake -DMOTORIX_SOURCE_DIR=<repo> -DWORK_DIR=<empty dir> -P subsystems_test.cmake

# Configures a tree of empty .cpp files (FILES, relative paths) with the declarations
# DECLS (one mx_subsystem call each); OUT gets the configure output.
function(configure_tree name files decls out)
  set(dir ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  foreach(f ${files})
    file(WRITE ${dir}/${f} "")
  endforeach()
  string(REPLACE ";" "\n" decls "${decls}")
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(T NONE)
include(${MOTORIX_SOURCE_DIR}/cmake/Motorix.cmake)
add_library(engine INTERFACE)
set(MX_SUBSYSTEM_DECLS \"\")
${decls}
mx_subsystems_resolve()
foreach(lib \${MX_SUBSYSTEM_LIBS})
  get_target_property(srcs \${lib} SOURCES)
  set(names \"\")
  foreach(s \${srcs})
    string(REPLACE \"\${PROJECT_SOURCE_DIR}/\" \"\" s \"\${s}\")
    string(REPLACE \"\${PROJECT_BINARY_DIR}/\" \"build/\" s \"\${s}\")
    list(APPEND names \${s})
  endforeach()
  get_target_property(links \${lib} LINK_LIBRARIES)
  message(\"OWN \${lib}: \${names} LINKS \${links}\")
endforeach()
")
  # The tree has no compiler; only the configure step's output matters.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build
                  OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(${out} "${o}${e}" PARENT_SCOPE)
endfunction()

function(expect_line output line)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "missing: ${line}\n--- output:\n${output}")
  endif()
endfunction()

# Names first, then folders (the deeper one wins), then the files directly in a REST
# folder, then OTHERS; a library with nothing gets one empty file; an undeclared
# subsystem library in DEPENDS is left out.
configure_tree(owners
  "src/Core.cpp;src/lib/Lib_mqtt.cpp;src/lib/Lib_math.cpp;src/AppGames/Map.cpp;src/AppGames/Sprite.cpp;src/AppGames/3D/Map3D.cpp;src/AppGames/Bellatrox/War.cpp;src/ui/Pointer.cpp;src/ui/deep/Rect.cpp;scenes/Self.cpp;scenes/Demo/Demo.cpp;scenes/UI/Bar/Bar.cpp"
  "mx_subsystem(mx_core REST src src/lib scenes);mx_subsystem(mx_ui FOLDERS scenes/UI DEPENDS mx_core);mx_subsystem(mx_map REST src/AppGames FOLDERS src/ui FILES src/AppGames/3D/Map3D*.cpp DEPENDS mx_core mx_nothing);mx_subsystem(mx_deep FOLDERS src/ui/deep);mx_subsystem(mx_actors SOURCES src/AppGames/Sprite.cpp);mx_subsystem(mx_links FILES src/lib/Lib_mqtt*.cpp);mx_subsystem(mx_empty FOLDERS src/Nothing);mx_subsystem(mx_other OTHERS src scenes)"
  out)
expect_line("${out}" "OWN mx_core: scenes/Self.cpp;src/Core.cpp;src/lib/Lib_math.cpp LINKS engine\n")
expect_line("${out}" "OWN mx_ui: scenes/UI/Bar/Bar.cpp LINKS engine;mx_core\n")
expect_line("${out}" "OWN mx_map: src/AppGames/3D/Map3D.cpp;src/AppGames/Map.cpp;src/ui/Pointer.cpp LINKS engine;mx_core\n")
expect_line("${out}" "OWN mx_deep: src/ui/deep/Rect.cpp LINKS engine\n")
expect_line("${out}" "OWN mx_actors: src/AppGames/Sprite.cpp LINKS engine\n")
expect_line("${out}" "OWN mx_links: src/lib/Lib_mqtt.cpp LINKS engine\n")
expect_line("${out}" "OWN mx_empty: build/mx_empty_library.cpp LINKS engine\n")
expect_line("${out}" "OWN mx_other: scenes/Demo/Demo.cpp;src/AppGames/Bellatrox/War.cpp LINKS engine;mx_core;mx_ui;mx_map;mx_deep;mx_actors;mx_links;mx_empty\n")

# Two libraries taking one file at the same step and depth, and a file nobody takes.
configure_tree(twice "src/ui/Pointer.cpp"
  "mx_subsystem(mx_a FOLDERS src/ui);mx_subsystem(mx_b FOLDERS src/ui)" out)
expect_line("${out}" "src/ui/Pointer.cpp is taken by both mx_a and mx_b")
configure_tree(nobody "src/Core.cpp;src/New/Thing.cpp" "mx_subsystem(mx_core REST src)" out)
expect_line("${out}" "src/New/Thing.cpp belongs to no library")
