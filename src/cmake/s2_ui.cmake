# Subsystem 2, the user-interface kit and the application screens: every script beside
# its scene under scenes/UI/ and scenes/Network/, and the UI kit's demos under scenes/Demo/.
file(GLOB_RECURSE MX_UI_SOURCES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/scenes/UI/*.cpp ${PROJECT_SOURCE_DIR}/scenes/Network/*.cpp
  ${PROJECT_SOURCE_DIR}/scenes/Demo/*.cpp)
if(MX_UI_SOURCES)
  mx_subsystem(mx_ui SOURCES ${MX_UI_SOURCES} DEPENDS mx_core)
endif()
