# Subsystem 6, the AI layer over the actors: the world actions and states of src/lib/AI/ and
# the sprite brain and the province map's computer player of src/behaviors/, taken by name.
mx_subsystem(mx_brain
  FILES src/lib/AI/Lib_AI_World*.cpp src/behaviors/Behavior_AIbrain*.cpp src/behaviors/Behavior_Player_RTSWargame*.cpp
  DEPENDS mx_core mx_ui mx_map mx_actors mx_session mx_ai
)
