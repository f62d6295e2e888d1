#!/usr/bin/env bash
# Installs what is missing, builds the Linux (debug with sanitizers) and Windows x86-64
# configurations and runs every test: Linux natively, the Windows executables under wine.
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
cd "$TOP"
JOBS="$(nproc)"
CACHE="${AMBREL_DEPS_CACHE:-$HOME/.cache/ambrel-deps}"

bash scripts/install-deps.sh --windows

status=0

echo "=== Linux debug (AddressSanitizer, UndefinedBehaviorSanitizer) ==="
cmake -S . -B build/linux-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_SANITIZE=ON -DAMBREL_BENCH=ON >/dev/null
cmake --build build/linux-debug -j "$JOBS"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"
(cd build/linux-debug && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    ctest -j "$JOBS" --output-on-failure --no-tests=error) || status=1

echo "=== Benchmarks (short run, figures only) ==="
for bench in build/linux-debug/bench/*_bench; do
    [ -x "$bench" ] || continue
    echo "--- $(basename "$bench")"
    SDL_VIDEODRIVER=offscreen "$bench" --benchmark_min_time=0.01 2>&1 | grep -v '^\[PC Alloc\]' || status=1
done

echo "=== Windows x86-64 release (mingw-w64, run under wine) ==="
export AMBREL_MINGW_PREFIX="$CACHE/mingw64"
cmake -S . -B build/windows-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$AMBREL_MINGW_PREFIX" \
    -DAMBREL_STB_INCLUDE=/usr/include/stb -Dnlohmann_json_DIR=/usr/share/cmake/nlohmann_json \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$TOP/scripts/wine-run.sh" >/dev/null
cmake --build build/windows-release -j "$JOBS"
export WINEPREFIX="$CACHE/wineprefix" WINEDEBUG=-all
# Windowed tests under wine need an X server; a private Xvfb serves them.
display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY="$display"
sleep 1
(cd build/windows-release && ctest -j "$JOBS" --output-on-failure --no-tests=error) || status=1

exit "$status"
