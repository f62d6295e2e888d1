#!/usr/bin/env bash
# An optimised tree built with profile feedback. First built counting where its code's branches go
# (AMBREL_PGO=generate), the tree plays the synthetic days: the game on pad scripts of the day
# profile, and the day bench's two busy days, whose crowds no script gathers. Then the same tree is
# built again by those counts (AMBREL_PGO=use). The counts choose only where code goes and what is
# inlined: the programs compute what they compute without them.
# Usage: scripts/pgo-build.sh BUILD_DIR JOBS TARGET... [-- CMAKE_ARGS...]
#   BUILD_DIR   the tree (made or reused); it ends built by the counts
#   JOBS        build jobs, and the load under which ninja starts another
#   TARGET      what the second build makes (e.g. benchmarks, ambrel)
#   CMAKE_ARGS  the tree's other options (an optimised build type: Release by default)
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 3 ] || { echo "usage: $0 BUILD_DIR JOBS TARGET... [-- CMAKE_ARGS...]" >&2; exit 2; }
BUILD="$1"
JOBS="$2"
shift 2
targets=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    targets+=("$1")
    shift
done
[ "${1:-}" = -- ] && shift
[ ${#targets[@]} -gt 0 ] || { echo "$0: no target to build" >&2; exit 2; }
# The training needs the game, the test tooling that writes its assets and pads, and the bench.
options=(-DCMAKE_BUILD_TYPE=Release "$@" -DAMBREL_BENCH=ON -DAMBREL_TESTS=ON)

started=$SECONDS
cmake -S "$TOP" -B "$BUILD" -G Ninja "${options[@]}" -DAMBREL_PGO=generate >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target ambrel ambrel-test-assets day_frame_bench -- -l "$JOBS"
BUILD="$(cd "$BUILD" && pwd)"
echo "--- counting build in $((SECONDS - started)) s"

# Counts of an earlier training would add to this one's (or not match its code).
find "$BUILD" -name '*.gcda' -delete
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
ASSETS="$BUILD/tests/tools/ambrel_test_assets/ambrel-test-assets"
GAME="$BUILD/game/shell/entry/ambrel"
started=$SECONDS
train() {  # NAME: the game plays the pad script to its end, unthrottled, in a folder of its own
    local name=$1 dir="$WORK/$1" ticks
    mkdir -p "$dir/save"
    cd "$dir"
    "$ASSETS" day assets >/dev/null
    ticks=$("$ASSETS" pads "$name" rec.bin | sed -n 's/.*(\([0-9]*\) ticks).*/\1/p')
    if ! AMBREL_SAVE_DIR="$dir/save" BUDLET_NETPLAY_UNTHROTTLED=1 SDL_VIDEODRIVER=offscreen \
        SDL_AUDIODRIVER=dummy "$GAME" --coop-direct --netplay-deterministic --input-replay rec.bin \
        --netplay-exit-after-ticks "$ticks" >out.log 2>&1; then
        echo "the training run of pad script $name failed; the end of its output:" >&2
        tail -n 20 out.log >&2
        return 1
    fi
}
pids=()
for name in follow dismiss-big-party carry attack hazards colour-wheel; do
    train "$name" &
    pids+=("$!")
done
(cd "$WORK" && SDL_VIDEODRIVER=offscreen "$BUILD/bench/day_frame_bench" --benchmark_filter='BusyDayFrame/' \
    >bench.log 2>&1) || { echo "the training run of day_frame_bench failed:" >&2; tail -n 20 "$WORK/bench.log" >&2; exit 1; }
for pid in "${pids[@]}"; do wait "$pid" || exit 1; done
echo "--- training in $((SECONDS - started)) s, $(find "$BUILD" -name '*.gcda' | wc -l) files counted"

started=$SECONDS
cmake -S "$TOP" -B "$BUILD" -G Ninja "${options[@]}" -DAMBREL_PGO=use >/dev/null
# The test tooling is built again too, so nothing left in the tree counts when it runs.
cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}" ambrel-test-assets -- -l "$JOBS"
echo "--- build by the counts in $((SECONDS - started)) s"
