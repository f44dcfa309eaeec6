# Subsystem 5, the game session and the players: their scripts directly in src/AppGames/;
# the genre skeleton screens in src/AppGames/GenreSkeletons/; the controllers in
# src/controllers/ and the behaviours in src/behaviors/.
mx_subsystem(mx_session
  FOLDERS src/AppGames/GenreSkeletons src/controllers src/behaviors
  FILES src/AppGames/GameSession*.cpp
        src/AppGames/Player*.cpp
  DEPENDS mx_core mx_ui mx_map mx_actors
)
