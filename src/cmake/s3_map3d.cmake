# Subsystem 3, the 3D side of the tile-map world: the 3D grid map, the 3D camera rig and the 3D demo level.
mx_subsystem(mx_map3d SOURCES
  src/AppGames/3D/Map3D.cpp
  scenes/Cameras/Scene_Camera3D.cpp
  scenes/Demo/Demo3D.cpp
  DEPENDS mx_core
)
