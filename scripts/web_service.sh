#!/usr/bin/env bash
# Starts the local stand-in of the web service on 127.0.0.1 for a local run:
#   scripts/web_service.sh [PORT] [DIR]    (default port 8765, database in build/web_service)
# then, in another shell:
#   MOTORIX_TECH_WEBSITE=http://127.0.0.1:8765 ./run
# It serves the business-data site of the expert system too:
#   MOTORIX_BUSINESS_DATA_WEBSITE=http://127.0.0.1:8765 (with MOTORIX_TECH_WEBSITE as above)
# The database (SQLite) is made from tests/support/net/web_service_schema.sql and the seed
# data of web_service_fixture.sql the first time; delete DIR/service.db to start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8765}
dir=${2:-build/web_service}
mkdir -p "$dir"
echo "Web service stand-in on http://127.0.0.1:$port (database $dir/service.db); Ctrl-C stops it."
exec /usr/bin/python3 tests/support/net/web_service.py "$dir" --port "$port" --forever
