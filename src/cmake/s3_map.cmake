# Subsystem 3, the tile-map world.
mx_subsystem(mx_map SOURCES
  src/lib/AI/Lib_AI_Astar.cpp
  src/lib/Lib_geometry.cpp
  src/AppGames/Map.cpp
  src/AppGames/Map_lookups.cpp
  src/AppGames/Map_geometry.cpp
  src/AppGames/MapCell.cpp
  src/AppGames/MapCanvas.cpp
  src/AppGames/MapBackground.cpp
  scenes/Demo/MapDemo.cpp
  DEPENDS mx_core
)
