# Subsystem 6, the AI library: src/lib/AI/ (less the path-finder, which the map takes by
# name) and the data-set and graph libraries of src/lib/.
mx_subsystem(mx_ai
  FOLDERS src/lib/AI
  FILES src/lib/Lib_math_dataset*.cpp src/lib/Lib_math_graph*.cpp
  DEPENDS mx_core
)
