#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test headless, beside a private PostgreSQL
# cluster that is started for the run and stopped after it (scripts/with-postgres.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
../scripts/with-postgres.sh ctest --output-on-failure --timeout 600
