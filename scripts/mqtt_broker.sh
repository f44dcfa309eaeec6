#!/usr/bin/env bash
# Starts the tests' MQTT broker (mosquitto) on 127.0.0.1 for a local run:
#   scripts/mqtt_broker.sh [PLAIN_PORT] [DIR]    (default 1883, files in build/mqtt_broker)
# Listeners: PLAIN_PORT plain (subscriptions to "forbidden/#" refused), PLAIN_PORT+1 TLS
# with a user and password (DIR/user.txt, DIR/password.txt; authority DIR/ca.pem),
# PLAIN_PORT+2 TLS with a certificate for another host, PLAIN_PORT+3 TLS with an untrusted
# certificate. Then, in another shell:
#   build/motorix --scene scenes/Demo/MqttDemo
# Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-1883}
dir=${2:-build/mqtt_broker}
tests/support/net/mosquitto_setup.sh "$dir" "$port" $((port + 1)) $((port + 2)) $((port + 3))
echo "mosquitto on 127.0.0.1:$port (TLS on $((port + 1)), user $(cat "$dir/user.txt"), authority $dir/ca.pem); Ctrl-C stops it."
exec mosquitto -c "$dir/mosquitto.conf"
