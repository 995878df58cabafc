#!/usr/bin/env bash
# CPU per room line with ROOMS rooms of 1,000 members each on one connection, 200 lines a second
# spread over them; the room window is really shown (under Xvfb without a display).
# Usage: bench/many_rooms.sh [ROOMS] [extra many_rooms.py options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rooms=${1:-20}
shift $(( $# > 0 ? 1 : 0 ))
program="${VELMORA:-$top/build/src/velmora}"
work=$(mktemp -d)
cleanup() {
    [[ -n "${client:-}" ]] && kill "$client" 2>/dev/null || true
    [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$top/bench/display.sh"
python3 "$top/bench/many_rooms.py" --rooms "$rooms" --port-file "$work/port" \
    --pid-file "$work/pid" "$@" &
server=$!
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
"$program" --server "127.0.0.1:$(cat "$work/port")" --nick bencher --room '#r0' \
    >"$work/client.log" 2>&1 &
client=$!
echo "$client" >"$work/pid"
wait "$server"
