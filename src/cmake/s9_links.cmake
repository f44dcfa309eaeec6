# Subsystem 9, device links: MQTT packets and the Bluetooth LE frame decoders.
mx_subsystem(mx_links SOURCES
  src/lib/LinksSupport.cpp
  src/lib/Lib_mqtt.cpp
  src/lib/Bluetooth/Bluetooth_BufferDecoder.cpp
  src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.cpp
  DEPENDS mx_core
)
