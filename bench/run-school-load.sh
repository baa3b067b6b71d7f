#!/usr/bin/env bash
# Load run of school mode: 200 seats each send 50 exams with their answers to a private PostgreSQL
# server started for the run (scripts/with-postgres.sh), then the instructor's view opens on the
# 10,000 exams. Not a test: figures only.
#   bench/run-school-load.sh [build folder] [seats] [exams per seat]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target school_load_bench -j2 >/dev/null
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.multimedia*=false;zelvar.store.info=false" \
    scripts/with-postgres.sh "$build/bin/school_load_bench" "${2:-200}" "${3:-50}"
