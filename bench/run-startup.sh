#!/usr/bin/env bash
# Runs the start-up benchmark: the program on its delivered content against a bare window that
# shows the same background picture, alternating, and prints medians and ratios.
#   bench/run-startup.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-15}
bench="$build/bin/startup_bench"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_LOGGING_RULES="*.debug=false;qt.multimedia*=false;zelvar.*=false"

# First start installs the content; time the starts after it, as a learner sees them every day.
XDG_DATA_HOME="$scratch" "$bench" --program >/dev/null 2>&1 || true

: >"$scratch/program.txt"
: >"$scratch/bare.txt"
for _ in $(seq "$runs"); do
    XDG_DATA_HOME="$scratch" "$bench" --program 2>/dev/null >>"$scratch/program.txt"
    "$bench" --bare 2>/dev/null >>"$scratch/bare.txt"
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
p_ms=$(cut -d' ' -f1 "$scratch/program.txt" | median)
b_ms=$(cut -d' ' -f1 "$scratch/bare.txt" | median)
p_kb=$(cut -d' ' -f2 "$scratch/program.txt" | median)
b_kb=$(cut -d' ' -f2 "$scratch/bare.txt" | median)
printf '%-28s %10s %12s\n' "" "first paint" "peak memory"
printf '%-28s %8.1f ms %9d KiB\n' "bare window with picture" "$b_ms" "$b_kb"
printf '%-28s %8.1f ms %9d KiB\n' "program, delivered content" "$p_ms" "$p_kb"
awk -v p="$p_ms" -v b="$b_ms" -v pk="$p_kb" -v bk="$b_kb" \
    'BEGIN { printf "%-28s %10.2fx %11.2fx\n", "ratio (median of '"$runs"')", p / b, pk / bk }'
