#!/usr/bin/env bash
# Starts or stops the Firebird server that the tests use through the network path
# (host:path). It listens on 127.0.0.1 only: Debian's firebird.conf sets
# RemoteBindAddress = localhost, and no port option is passed (-p would bind every interface).
#
#   scripts/firebird-server.sh start [BUILD_DIR]   # default BUILD_DIR: <repo>/build
#   scripts/firebird-server.sh stop  [BUILD_DIR]
#
# start: stops a server left by an earlier run, sets a fresh random SYSDBA password in the
# security database, starts the server as the user firebird, waits until it answers, and
# writes BUILD_DIR/firebird-test.env (mode 600) with the variables the tests read:
#   QUIRAL_TEST_FB_HOST, QUIRAL_TEST_FB_USER, QUIRAL_TEST_FB_PASSWORD, QUIRAL_TEST_FB_DIR
# Run tests by hand with:  set -a; . build/firebird-test.env; set +a; ctest --test-dir build
# Only servers started by this script (marked in their environment) are ever stopped.
set -euo pipefail

ACTION=${1:-}
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${2:-$REPO/build}
mkdir -p "$BUILD_DIR"
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
ENV_FILE=$BUILD_DIR/firebird-test.env
PID_FILE=$BUILD_DIR/firebird-server.pid
LOG_FILE=$BUILD_DIR/firebird-server.log
SERVER=/usr/sbin/firebird
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
MARKER=QUIRAL_TEST_FB_SERVER=1
PORT=3050

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi

as_firebird() { "${SUDO[@]}" setpriv --reuid=firebird --regid=firebird --init-groups "$@"; }

# Pids of firebird servers carrying this script's marker in their environment.
marked_servers() {
    local pid
    for pid in $(pgrep -x firebird || true); do
        [ "$("${SUDO[@]}" readlink "/proc/$pid/exe" 2>/dev/null || true)" = "$SERVER" ] || continue
        if "${SUDO[@]}" cat "/proc/$pid/environ" 2>/dev/null | tr '\0' '\n' | grep -qx "$MARKER"; then
            echo "$pid"
        fi
    done
}

stop_pid() {
    local pid=$1 i
    "${SUDO[@]}" kill -TERM "$pid" 2>/dev/null || return 0
    for i in $(seq 50); do
        "${SUDO[@]}" kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    # Now and then the server ignores SIGTERM.
    "${SUDO[@]}" kill -KILL "$pid" 2>/dev/null || true
    for i in $(seq 20); do
        "${SUDO[@]}" kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
}

# A process that dies inside the Firebird engine can keep its start-up lock; everything that
# uses Firebird on this machine then waits. Name the holders instead of waiting for ever.
report_lock_holders() {
    local dir
    echo "firebird-server.sh: processes holding /tmp/firebird/fb_init:" >&2
    for dir in /proc/[0-9]*; do
        if "${SUDO[@]}" ls -l "$dir/fd" 2>/dev/null | grep -q '/tmp/firebird/fb_init'; then
            echo "  ${dir#/proc/}: $("${SUDO[@]}" tr '\0' ' ' <"$dir/cmdline" 2>/dev/null | cut -c1-150)" >&2
        fi
    done
}

port_busy() { ss -Hltn "sport = :$PORT" 2>/dev/null | grep -q .; }

stop_server() {
    local pid
    for pid in $(marked_servers); do stop_pid "$pid"; done
    if [ -f "$ENV_FILE" ]; then
        local dir
        dir=$(sed -n 's/^QUIRAL_TEST_FB_DIR=//p' "$ENV_FILE" | tr -d "'")
        case "$dir" in
            /tmp/quiral-fbtest.*) "${SUDO[@]}" rm -rf -- "$dir" ;;
        esac
    fi
    rm -f "$ENV_FILE" "$PID_FILE"
}

start_server() {
    mkdir -p "$BUILD_DIR"
    stop_server
    if port_busy; then
        echo "firebird-server.sh: port $PORT is taken by a server this script did not start; stop it first" >&2
        exit 1
    fi

    local password dir pid i
    password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    # The server keeps the security database open, so the password is set before it starts.
    if ! printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$password" |
        as_firebird timeout -s KILL 60 env -u ISC_USER -u ISC_PASSWORD \
            isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null; then
        echo "firebird-server.sh: could not set the SYSDBA password in $SECURITY_DB" >&2
        report_lock_holders
        exit 1
    fi

    dir=$(mktemp -d /tmp/quiral-fbtest.XXXXXX)
    "${SUDO[@]}" chown firebird:firebird "$dir"
    "${SUDO[@]}" chmod 0770 "$dir"

    : >"$LOG_FILE"
    (cd / && exec "${SUDO[@]}" env "$MARKER" setpriv --reuid=firebird --regid=firebird --init-groups \
        "$SERVER" >>"$LOG_FILE" 2>&1) </dev/null >/dev/null 2>&1 &
    for i in $(seq 100); do
        pid=$(marked_servers | head -n 1)
        if [ -n "$pid" ] && ISC_USER=SYSDBA ISC_PASSWORD=$password \
            timeout -s KILL 10 fbsvcmgr "127.0.0.1:service_mgr" info_server_version >/dev/null 2>&1; then
            break
        fi
        pid=
        sleep 0.1
    done
    if [ -z "$pid" ]; then
        echo "firebird-server.sh: the server did not start; log:" >&2
        cat "$LOG_FILE" >&2 || true
        report_lock_holders
        stop_server
        exit 1
    fi
    echo "$pid" >"$PID_FILE"
    (
        umask 077
        cat >"$ENV_FILE" <<ENV
QUIRAL_TEST_FB_HOST=127.0.0.1
QUIRAL_TEST_FB_USER=SYSDBA
QUIRAL_TEST_FB_PASSWORD=$password
QUIRAL_TEST_FB_DIR=$dir
ENV
    )
    chmod 600 "$ENV_FILE"
    echo "Firebird test server running on 127.0.0.1:$PORT (pid $pid); variables in $ENV_FILE"
}

case "$ACTION" in
    start) start_server ;;
    stop) stop_server ;;
    *)
        echo "usage: $0 start|stop [BUILD_DIR]" >&2
        exit 2
        ;;
esac
