#!/usr/bin/env bash
# Runs a command beside a private PostgreSQL cluster: creates it in a temporary folder, starts it
# on a free local port, tells the command where it is, and stops and removes it when the command
# ends, whether it passed, failed or was interrupted.
#   ZELVAR_TEST_PGHOST, ZELVAR_TEST_PGPORT  TCP address (password logins)
#   ZELVAR_TEST_PGSOCKET                    socket folder (the superuser, trusted)
#   ZELVAR_TEST_PGSUPERUSER                 the superuser's name
#   ZELVAR_TEST_PGCLUSTER, ZELVAR_TEST_PGCTL the cluster folder and the script that stops and starts it
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

cluster=$(mktemp -d "${TMPDIR:-/tmp}/zelvar-pg.XXXXXX")
started=0
finish() {
    status=$?
    if [ "$started" -eq 1 ]; then
        "$here/pg-cluster.sh" stop "$cluster" 2>/dev/null || true
    fi
    rm -rf "$cluster"
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# A port nobody listens on: another engineer's cluster may hold the first one tried.
port=$((20000 + RANDOM % 20000))
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        break
    fi
    port=$((port + 1))
done

"$here/pg-cluster.sh" init "$cluster" "$port"
"$here/pg-cluster.sh" start "$cluster"
started=1

export ZELVAR_TEST_PGHOST=127.0.0.1
export ZELVAR_TEST_PGPORT=$port
export ZELVAR_TEST_PGSOCKET=$cluster
export ZELVAR_TEST_PGSUPERUSER=zelvar_admin
export ZELVAR_TEST_PGCLUSTER=$cluster
export ZELVAR_TEST_PGCTL=$here/pg-cluster.sh
"$@"
