#!/usr/bin/env bash
# Peak resident memory of a synthetic day: the game program plays a pad script on its profile in a
# temporary folder (headless, unthrottled) and the kernel's high-water mark of its resident set is
# printed in MiB.
# Usage: scripts/day-peak-memory.sh [BUILD_DIR] [SCRIPT] [TICKS]
#   BUILD_DIR  a build with ambrel and ambrel-test-assets (default build/linux-release)
#   SCRIPT     a pad script of `ambrel-test-assets pads --list` (default follow)
#   TICKS      ticks to play (default 1500)
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$TOP/build/linux-release}" && pwd)"
SCRIPT="${2:-follow}"
TICKS="${3:-1500}"
GAME="$BUILD/game/shell/entry/ambrel"
ASSETS="$BUILD/tests/tools/ambrel_test_assets/ambrel-test-assets"
for tool in "$GAME" "$ASSETS"; do
    [ -x "$tool" ] || { echo "missing $tool: build the targets ambrel and ambrel-test-assets" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

# The script's profile and arguments, as the assets tool lists them.
read -r _ PROFILE ARGS < <("$ASSETS" pads --list | awk -v name="$SCRIPT" '$1 == name')
[ -n "${PROFILE:-}" ] || { echo "no pad script named $SCRIPT" >&2; exit 2; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
"$ASSETS" "$PROFILE" assets >/dev/null
"$ASSETS" pads "$SCRIPT" play.rec >/dev/null
# shellcheck disable=SC2086  # the listed arguments are separate words
AMBREL_SAVE_DIR="$WORK/save" BUDLET_NETPLAY_UNTHROTTLED=1 FREE_AMBREL_NO_DISCORD=1 LSAN_OPTIONS=exitcode=0 \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    /usr/bin/time -f "%M" -o rss.txt "$GAME" $ARGS --netplay-deterministic --input-replay play.rec \
    --netplay-exit-after-ticks "$TICKS" >game.log 2>&1 || { tail -20 game.log >&2; exit 1; }
KIB="$(tail -1 rss.txt)"
echo "peak resident memory of the $SCRIPT day ($TICKS ticks): $((KIB / 1024)) MiB"
