# Subsystem 9, device links: src/lib/Bluetooth/ (the Bluetooth LE frame decoders), and by
# name in src/lib/ the MQTT client and server, the multiplayer and TCP servers and the
# link support.
mx_subsystem(mx_links
  FOLDERS src/lib/Bluetooth
  FILES src/lib/Lib_mqtt*.cpp src/lib/Lib_network_Multiplayer*.cpp src/lib/Lib_network_TcpServer*.cpp
        src/lib/LinksSupport*.cpp
  DEPENDS mx_core
)
