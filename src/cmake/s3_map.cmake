# Subsystem 3, the tile-map world: the map scripts under src/AppGames/, the map screens'
# code under src/ui/, the map data readers under src/lib/OpenStreetMap/, and in the shared
# folders the path-finder and the geometry library.
mx_subsystem(mx_map
  FOLDERS src/AppGames src/ui src/lib/OpenStreetMap
  FILES src/lib/AI/Lib_AI_Astar*.cpp src/lib/Lib_geometry*.cpp
  DEPENDS mx_core
)
