#!/usr/bin/env bash
# The start-up benchmark: the program on its delivered content against a floor, a window of Qt
# Widgets alone that shows the same background picture. Both are timed from the moment before the
# process is created to their first finished frame (exposed, painted and flushed), with the peak
# memory at that frame, offscreen and on an X server of its own (Xvfb), in interleaved runs. Then
# the music's hold on the event loop after the frame, the instruction counts to the first frame
# (callgrind, steady where the shared machine makes wall time noisy) and the operation timings.
# The last line is the worse ratio of the two platforms:
#   ratio time X.XX memory Y.YY
#   bench/run-startup.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-11}
bin="$build/bin"
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
for program in startup_launch startup_floor startup_bench operations_bench; do
    [[ -x "$bin/$program" ]] || { echo "$bin/$program is missing: build first" >&2; exit 1; }
done
scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
export QT_LOGGING_RULES="*.debug=false;qt.multimedia*=false;zelvar.*=false"
export XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# An X server of its own, on the first free display from :91.
display=91
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

on() { # on PLATFORM program [arguments...]
    local platform=$1
    shift
    if [[ $platform == x11 ]]; then
        QT_QPA_PLATFORM=xcb DISPLAY=":$display" timeout 60 "$bin/startup_launch" "$@"
    else
        QT_QPA_PLATFORM=offscreen timeout 60 "$bin/startup_launch" "$@"
    fi
}

# The first start installs the content; the learner meets every later start, so those are timed.
on offscreen "$bin/startup_bench" >/dev/null 2>&1
for platform in offscreen x11; do
    on "$platform" "$bin/startup_floor" >/dev/null 2>&1 # warm the caches of both
done
for _ in $(seq "$runs"); do
    for platform in offscreen x11; do
        on "$platform" "$bin/startup_floor" 2>/dev/null >>"$scratch/floor-$platform.txt"
        on "$platform" "$bin/startup_bench" 2>/dev/null >>"$scratch/program-$platform.txt"
    done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
column() { cut -d' ' -f"$1" "$2" | median; }
worse_time=0
worse_memory=0
printf '%-34s %14s %14s\n' "first finished frame (median of $runs)" "time" "peak memory"
for platform in offscreen x11; do
    f_ms=$(column 1 "$scratch/floor-$platform.txt")
    p_ms=$(column 1 "$scratch/program-$platform.txt")
    f_kb=$(column 2 "$scratch/floor-$platform.txt")
    p_kb=$(column 2 "$scratch/program-$platform.txt")
    printf '%-34s %11.1f ms %10d KiB\n' "floor, $platform" "$f_ms" "$f_kb"
    printf '%-34s %11.1f ms %10d KiB\n' "program, $platform" "$p_ms" "$p_kb"
    read -r t m < <(awk -v p="$p_ms" -v f="$f_ms" -v pk="$p_kb" -v fk="$f_kb" 'BEGIN { printf "%.2f %.2f\n", p / f, pk / fk }')
    printf '%-34s %13.2fx %13.2fx\n' "ratio, $platform" "$t" "$m"
    worse_time=$(awk -v a="$worse_time" -v b="$t" 'BEGIN { print (b > a) ? b : a }')
    worse_memory=$(awk -v a="$worse_memory" -v b="$m" 'BEGIN { print (b > a) ? b : a }')
done

# The music (on in the delivered settings) after the first frame, on X11, for 1.5 seconds: the
# longest music command, the longest wait between two turns of the event loop, and the most
# processor time the application's thread used between two turns (its own stall; the rest of a
# wait is time the system gave to the media thread or to other processes).
for _ in 1 2 3; do
    on x11 "$bin/startup_bench" --stay 1500 2>/dev/null | awk '$1 == "after" { print $2, $3, $4 }' >>"$scratch/after.txt"
done
worst() { cut -d' ' -f"$1" "$scratch/after.txt" | sort -n | tail -1; }
printf '\nafter the frame, music on, X11 (worst of 3): longest music command %.1f ms, longest event-loop wait %.1f ms, longest own work between two turns %.1f ms (goal <= 2 ms)\n' \
    "$(worst 1)" "$(worst 2)" "$(worst 3)"

# Instructions to the first frame, offscreen: a count that the other work on the machine does not
# change.
if command -v valgrind >/dev/null; then
    instructions() {
        QT_QPA_PLATFORM=offscreen timeout 300 valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            awk '/Collected :/ { print $NF }'
    }
    f_ir=$(instructions "$bin/startup_floor")
    p_ir=$(instructions "$bin/startup_bench")
    awk -v f="$f_ir" -v p="$p_ir" 'BEGIN { printf "instructions to the first frame, offscreen: floor %.1f M, program %.1f M, ratio %.2fx\n", f / 1e6, p / 1e6, p / f }'
fi

echo
QT_QPA_PLATFORM=xcb DISPLAY=":$display" timeout 300 "$bin/operations_bench" 15 2>/dev/null | sed 's/^/X11  /'
echo
printf 'ratio time %.2f memory %.2f\n' "$worse_time" "$worse_memory"
