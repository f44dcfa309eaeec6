#!/usr/bin/env bash
# Runs both sides of the multiplayer demo on 127.0.0.1, each with its own user folder:
#   scripts/multiplayer_demo.sh                      two windows: red hosts, blue joins
#   scripts/multiplayer_demo.sh --headless OUT_DIR   both headless, each ending by itself once
#                                                    the moves are exchanged; pictures
#                                                    OUT_DIR/host.png and OUT_DIR/join.png
# MOTORIX_MULTIPLAYER_PORT sets the UDP port (6375 by default); MOTORIX_TECH_WEBSITE the web
# service the host announces itself to and the host list asks (scripts/web_service.sh
# starts one). MOTORIX_BIN names the program (default build/motorix); extra options (such
# as --res-dir DIR) come from MOTORIX_DEMO_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${MOTORIX_BIN:-build/motorix}
read -r -a extra <<< "${MOTORIX_DEMO_ARGS:-}"
if [ "${1:-}" = "--headless" ]; then
  out=${2:?an output folder}
  mkdir -p "$out/host_user" "$out/join_user"
  common=(--headless --frames 200000 "${extra[@]}")
  "$bin" "${common[@]}" --scene scenes/Demo/MultiplayerDemo --user-dir "$out/host_user" \
    --screenshot "$out/host.png" > "$out/host.log" 2>&1 &
  host=$!
  sleep 0.3
  code=0
  "$bin" "${common[@]}" --scene scenes/Demo/MultiplayerDemoJoin --user-dir "$out/join_user" \
    --screenshot "$out/join.png" > "$out/join.log" 2>&1 || code=$?
  wait "$host" || code=$?
  exit "$code"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bin" "${extra[@]}" --scene scenes/Demo/MultiplayerDemo --user-dir "$tmp/host" &
sleep 1
"$bin" "${extra[@]}" --scene scenes/Demo/MultiplayerDemoJoin --user-dir "$tmp/join"
wait
