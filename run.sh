#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zorvel on the default data folder.
# Extra arguments go to Zorvel (for example ./run.sh /Ask).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

cd build/run
exec ../bin/Zorvel "$@"
