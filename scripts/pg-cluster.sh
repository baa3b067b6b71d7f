#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder of its own, for the tests and the load run.
#   pg-cluster.sh init  DIR PORT   creates the cluster in DIR/data: socket in DIR, TCP on 127.0.0.1:PORT,
#                                  superuser zelvar_admin (trusted on the socket), passwords on TCP
#   pg-cluster.sh start DIR        starts it and waits until it takes connections
#   pg-cluster.sh stop  DIR        stops it at once (fast shutdown) and waits
# The server refuses to run as root: as root it runs as the postgres user, otherwise as the caller.
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
    echo "pg-cluster: no PostgreSQL server under /usr/lib/postgresql (install the postgresql package)" >&2
    exit 2
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
    echo "usage: $0 init DIR PORT | start DIR | stop DIR" >&2
    exit 2
fi

case "$command" in
init)
    port=${3:?port}
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir"
    fi
    chmod 700 "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U zelvar_admin --auth-local=trust --auth-host=scram-sha-256 \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
logging_collector = off
CONF
    ;;
start)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
    ;;
stop)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    ;;
*)
    echo "usage: $0 init DIR PORT | start DIR | stop DIR" >&2
    exit 2
    ;;
esac
