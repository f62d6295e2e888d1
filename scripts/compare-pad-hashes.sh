#!/usr/bin/env bash
# Whether two game programs compute the same days: each plays every pad script on its profile to
# its end plus 60 ticks, unthrottled, in temporary folders, and their state-hash logs are compared
# byte for byte. Prints SAME or DIFF and the log's length per script; exits 1 when any differs.
# Usage: scripts/compare-pad-hashes.sh OLD_AMBREL NEW_AMBREL [BUILD_DIR] [JOBS] [NAMES]
#   OLD_AMBREL, NEW_AMBREL  the two programs (e.g. a release build of main and of a branch)
#   BUILD_DIR               a build with ambrel-test-assets (default build/linux-release)
#   JOBS                    scripts played at once (default 4)
#   NAMES                   an extended regular expression of the script names to play (default all)
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
OLD="$(realpath "$1")"
NEW="$(realpath "$2")"
BUILD="$(cd "${3:-$TOP/build/linux-release}" && pwd)"
JOBS="${4:-4}"
NAMES="${5:-.}"
ASSETS="$BUILD/tests/tools/ambrel_test_assets/ambrel-test-assets"
for tool in "$OLD" "$NEW" "$ASSETS"; do
    [ -x "$tool" ] || { echo "missing $tool" >&2; exit 2; }
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

play() {  # NAME PROFILE ARGS...: both programs, then the comparison line
    local name=$1 profile=$2
    shift 2
    for side in old new; do
        local game=$OLD
        [ "$side" = new ] && game=$NEW
        local dir="$WORK/$name/$side"
        mkdir -p "$dir"
        (
            cd "$dir"
            "$ASSETS" "$profile" assets >/dev/null
            local ticks
            ticks=$("$ASSETS" pads "$name" rec.bin | sed -n 's/.*(\([0-9]*\) ticks).*/\1/p')
            # A card folder of the run's own, holding the script's save if it has one: the card
            # beside the program is shared by every run of one build.
            mkdir -p save
            AMBREL_SAVE_DIR="$dir/save" BUDLET_NETPLAY_UNTHROTTLED=1 LSAN_OPTIONS=exitcode=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" "$@" \
                --netplay-deterministic --input-replay rec.bin --state-hash-log hash.log \
                --netplay-exit-after-ticks $((ticks + 60)) >out.log 2>&1 || true
        )
    done
    local old="$WORK/$name/old/hash.log" new="$WORK/$name/new/hash.log"
    if [ -s "$old" ] && cmp -s "$old" "$new"; then
        echo "SAME $name $(wc -l <"$old") ticks"
    else
        echo "DIFF $name old=$(wc -l <"$old" 2>/dev/null || echo 0) new=$(wc -l <"$new" 2>/dev/null || echo 0) ticks"
    fi
}
export -f play
export OLD NEW ASSETS WORK

"$ASSETS" pads --list | awk -v names="$NAMES" '$1 ~ names' | xargs -P "$JOBS" -L 1 bash -c 'play "$@"' _ | sort -k2 | tee "$WORK/result"
! grep -q '^DIFF' "$WORK/result"
