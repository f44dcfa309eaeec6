# Subsystem 7, the war-game rules: the Bellatrox battle's map, units, players and session
# under src/AppGames/Bellatrox/.
mx_subsystem(mx_war
  FOLDERS src/AppGames/Bellatrox
  DEPENDS mx_core mx_ui mx_map mx_actors mx_session
)
