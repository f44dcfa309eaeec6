# Subsystem 5, the game session and the players: their scripts directly in src/AppGames/.
mx_subsystem(mx_session
  FILES src/AppGames/GameSession*.cpp
        src/AppGames/Player*.cpp
  DEPENDS mx_core mx_ui mx_map mx_actors
)
