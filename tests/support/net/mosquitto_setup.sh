#!/usr/bin/env bash
# Writes a mosquitto configuration for the MQTT tests and for a local run into DIR:
#   mosquitto_setup.sh DIR PLAIN_PORT TLS_PORT WRONGHOST_PORT UNTRUSTED_PORT
# Every listener is on 127.0.0.1:
#   PLAIN      anonymous MQTT over TCP; subscriptions to "forbidden/#" are refused
#   TLS        TLS with a server certificate of the test authority (DIR/ca.pem) for
#              127.0.0.1 and localhost; only the user in DIR/user.txt with the password in
#              DIR/password.txt (a password file made with mosquitto_passwd)
#   WRONGHOST  TLS, a certificate of the test authority for another host (other.invalid)
#   UNTRUSTED  TLS, a self-signed certificate for 127.0.0.1 that nobody trusts
# Certificates and the password are made only when DIR has none yet.
set -euo pipefail
dir=$1 plain=$2 tls=$3 wronghost=$4 untrusted=$5
mkdir -p "$dir"
cd "$dir"
ssl() { openssl "$@" >/dev/null 2>&1; }
key() { ssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1"; }
if [ ! -f ca.pem ]; then
  key ca.key
  ssl req -x509 -new -key ca.key -out ca.pem -days 2 -subj "/CN=Motorix Test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
  for pair in "server IP:127.0.0.1,DNS:localhost" "wronghost DNS:other.invalid"; do
    set -- $pair
    key "$1.key"
    ssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=$1"
    printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" > "$1.ext"
    ssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -out "$1.pem" -days 2 -extfile "$1.ext"
  done
  key untrusted.key
  ssl req -x509 -new -key untrusted.key -out untrusted.pem -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1"
fi
if [ ! -f passwd ]; then
  echo rw > user.txt
  openssl rand -hex 12 > password.txt
  mosquitto_passwd -b -c passwd rw "$(cat password.txt)" >/dev/null
fi
cat > dynsec.json <<'JSON'
{"defaultACLAccess": {"publishClientSend": true, "publishClientReceive": true, "subscribe": true, "unsubscribe": true},
 "clients": [], "groups": [{"groupname": "anonymous", "roles": [{"rolename": "limited"}], "clients": []}],
 "roles": [{"rolename": "limited", "acls": [{"acltype": "subscribePattern", "topic": "forbidden/#", "priority": 1, "allow": false}]}],
 "anonymousGroup": "anonymous"}
JSON
chmod 644 ./*.pem ./*.key passwd dynsec.json 2>/dev/null || true
cat > mosquitto.conf <<CONF
per_listener_settings true
# Run as whoever starts it (as root it would otherwise switch to a user that cannot read DIR).
user $(id -un)
persistence false
log_dest stderr
log_type error
log_type warning
log_type notice
log_type information
connection_messages true

listener $plain 127.0.0.1
allow_anonymous true
plugin /usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/mosquitto_dynamic_security.so
plugin_opt_config_file $PWD/dynsec.json

listener $tls 127.0.0.1
allow_anonymous false
password_file $PWD/passwd
certfile $PWD/server.pem
keyfile $PWD/server.key

listener $wronghost 127.0.0.1
allow_anonymous true
certfile $PWD/wronghost.pem
keyfile $PWD/wronghost.key

listener $untrusted 127.0.0.1
allow_anonymous true
certfile $PWD/untrusted.pem
keyfile $PWD/untrusted.key
CONF
