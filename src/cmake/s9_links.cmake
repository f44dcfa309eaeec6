# Subsystem 9, device links: src/lib/Bluetooth/ (the Bluetooth LE frame decoders), and the
# MQTT packets and link support of src/lib/.
mx_subsystem(mx_links
  FOLDERS src/lib/Bluetooth
  FILES src/lib/Lib_mqtt*.cpp src/lib/LinksSupport*.cpp
  DEPENDS mx_core
)
