# Subsystem 4, the actors: the map actor's and the items' scripts directly in src/AppGames/.
mx_subsystem(mx_actors
  FILES src/AppGames/Sprite*.cpp
        src/AppGames/ItemCore*.cpp
        src/AppGames/Object*.cpp
        src/AppGames/Weapon*.cpp
        src/AppGames/Bullet*.cpp
  DEPENDS mx_core mx_ui mx_map
)
