# Subsystem 2, the user-interface kit and the application screens: every script beside
# its scene under scenes/UI/ and scenes/Network/.
mx_subsystem(mx_ui FOLDERS scenes/UI scenes/Network DEPENDS mx_core)
