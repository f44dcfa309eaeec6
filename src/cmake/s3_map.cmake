# Subsystem 3, the tile-map world.
mx_subsystem(mx_map SOURCES
  src/lib/AI/Lib_AI_Astar.cpp
  src/lib/Lib_geometry.cpp
)
