#!/usr/bin/env bash
# Builds the Debian package in ./build (zelvar_<version>_<arch>.deb) and shows what lintian says.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
cpack
lintian --info ./zelvar_*.deb
