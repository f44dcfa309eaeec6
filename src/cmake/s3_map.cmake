# Subsystem 3, the tile-map world: the map, cell, canvas and background scripts directly in
# src/AppGames/ (what the actor and session libraries do not take by name), the pointer
# layer in src/ui/, the importer in src/lib/OpenStreetMap/, the cameras and the minimap
# under scenes/Cameras/ and scenes/MapGenerators/, and by name the 3D map and, in the
# shared folders, the path-finder, the terrain generator and the geometry library.
mx_subsystem(mx_map
  REST src/AppGames
  FOLDERS src/ui src/lib/OpenStreetMap scenes/Cameras scenes/MapGenerators
  FILES src/AppGames/3D/Map3D*.cpp src/lib/AI/Lib_AI_Astar*.cpp src/lib/Lib_Map*.cpp src/lib/Lib_geometry*.cpp
  DEPENDS mx_core mx_ui
)
