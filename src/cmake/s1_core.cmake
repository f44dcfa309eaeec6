# Subsystem 1, application core and services.
mx_subsystem(mx_core SOURCES
  src/Singletons.cpp
  src/global_var.cpp
  src/global_var_scenes.cpp
  src/global_var_view.cpp
  src/global_var_ui.cpp
  src/global_var_files.cpp
  src/AuthenticatedUser.cpp
  src/Scene.cpp
  src/Scene_net.cpp
  src/lib/Lib_audioPlayer_server.cpp
  src/lib/Lib_aes.cpp
  src/lib/Lib_java.cpp
  src/lib/Date.cpp
  src/lib/Lib_AutomaticTextParser.cpp
  src/lib/Lib_io_jsonParser.cpp
  src/lib/Lib_math.cpp
  src/lib/Lib_io_xmlParser.cpp
  src/lib/Lib_network_http.cpp
  src/lib/Lib_network_DataLayer.cpp
  src/lib/Lib_email.cpp
  src/lib/Lib_io_load_save.cpp
  src/lib/EventManager.cpp
  src/lib/Lib_Bootloader.cpp
  scenes/motorixPorting.cpp
)
