#!/usr/bin/env bash
# Installs what is missing, builds the Linux release and starts the game program in the
# current folder (which should hold the "assets" folder installed from your disc). AMBREL_JOBS caps
# the build's parallelism (every core without it).
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
bash "$TOP/scripts/install-deps.sh"
cmake -S "$TOP" -B "$TOP/build/linux-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBREL_TESTS=OFF >/dev/null
cmake --build "$TOP/build/linux-release" -j "${AMBREL_JOBS:-$(nproc)}" --target ambrel
exec "$TOP/build/linux-release/game/shell/entry/ambrel" "$@"
