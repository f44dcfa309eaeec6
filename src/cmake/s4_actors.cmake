# Subsystem 4, the actors: the map actor's scripts directly in src/AppGames/.
mx_subsystem(mx_actors
  FILES src/AppGames/Sprite*.cpp
  src/AppGames/ObjectPhysic*.cpp src/AppGames/Bullet*.cpp
  DEPENDS mx_core mx_ui mx_map
)
