#!/usr/bin/env bash
# Installs what is missing, builds the Linux (debug with sanitizers) and Windows x86-64
# configurations and runs every test: Linux natively, the Windows executables under wine. The
# benchmarks print their figures from a Linux release build, whose test programs must link too.
# Strict: a test that cannot get the OpenGL context, display or driver feature it needs fails, and
# so does a run that changed the checkout.
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
cd "$TOP"
# AMBREL_JOBS caps the builds' and the tests' parallelism (a shared machine, or a measurement of a
# smaller one); nproc alone follows the cores the run is bound to (taskset).
JOBS="${AMBREL_JOBS:-$(nproc)}"
export AMBREL_JOBS="$JOBS"
CACHE="${AMBREL_DEPS_CACHE:-$HOME/.cache/ambrel-deps}"

status=0
# The stages that failed, named again at the end of the run where a reader of its last lines sees them.
failed=()
failed_test_dirs=()
# stage NAME: the heading of a stage; the run names it if a command stops the run there (a build
# that fails, a tool that cannot start), since `set -e` then ends the run before its result block.
current_stage="installing what is missing"
# Each stage's wall time, printed as the stage ends and listed again at the end of the run, so a
# run that nears CI's time limit shows which stage grew.
stage_times=()
stage_started=$SECONDS
end_stage() {
    local took=$((SECONDS - stage_started))
    stage_times+=("$(printf '%5d s  %s' "$took" "$current_stage")")
    echo "--- \"$current_stage\" took ${took} s"
}
stage() {
    end_stage
    current_stage="$1"
    stage_started=$SECONDS
    echo "=== $1 ==="
}
print_stage_times() {
    echo "stage times (wall clock, $SECONDS s in all):"
    printf '%s\n' "${stage_times[@]}"
}
finished=0
# Builds started in the background (their session ids) and, once waited for, their exit codes.
background_builds=()
declare -A build_codes
xvfb_pid=""
wineserver_cmd=""
shader_cache=""  # the run's folder for the GL driver's shader cache
# Stops wine's server (with its desktop and system processes) and the private X server.
stop_wine_and_display() {
    if [ -n "$wineserver_cmd" ]; then "$wineserver_cmd" -k 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wineserver_cmd=""
    xvfb_pid=""
}
on_exit() {
    local code=$?
    stop_wine_and_display
    if [ -n "$shader_cache" ]; then rm -rf "$shader_cache"; fi
    # Background builds still running (not yet waited for) stop with the run.
    for pid in "${background_builds[@]}"; do
        if [ -z "${build_codes[$pid]:-}" ]; then kill -- "-$pid" 2>/dev/null || true; fi
    done
    if [ "$finished" -eq 0 ]; then
        end_stage
        echo "=== Result ==="
        print_stage_times
        echo "stopped in \"$current_stage\" (exit code $code); the output above its end says why"
        if [ "${#failed[@]}" -gt 0 ]; then echo "failed before it: $(IFS=';'; echo "${failed[*]}")"; fi
    fi
}
trap on_exit EXIT
# The GL driver keeps the shaders it compiled in a cache, in the home folder unless told otherwise:
# the run's builds, tests and programs (here and under wine) share one in a temporary folder of the run.
if [ -z "${MESA_SHADER_CACHE_DIR+x}" ]; then
    shader_cache="$(mktemp -d)"
    export MESA_SHADER_CACHE_DIR="$shader_cache/mesa"
fi

bash scripts/install-deps.sh --windows

# fail STAGE [BUILD_DIR]: a ctest stage names its build folder, whose list of failed tests is shown.
fail() {
    status=1
    failed+=("$1")
    if [ $# -gt 1 ]; then failed_test_dirs+=("$2"); fi
}
# Reads ctest's LastTest.log and prints, on one line, the count of the tests that failed for any
# other reason than LeakSanitizer's tracer crashing after they passed, and the comma-separated others.
tool_crashes() {
    awk '
        / Testing: / { name = $3; passed = 0; crashed = 0 }
        /^\[  PASSED  \] [1-9]/ { if (passed == 0) passed = 1 }
        /^\[  (FAILED|SKIPPED) \]/ { passed = -1 }
        /LeakSanitizer has encountered a fatal error/ { crashed = 1 }
        /^Test Passed\./ { name = "" }
        /^Test (Failed|Not Run)/ {
            if (name == "") next
            if (passed == 1 && crashed) list = list (list == "" ? "" : ",") name; else others++
            name = ""
        }
        END { printf "%d %s\n", others + 0, list }
    ' "$1" 2>/dev/null || echo "1"
}

# Builds that run in the background while other stages run, at a lower priority.
# start_build LOG COMMANDS [AFTER_PID [NICENESS]]: the commands run in a session of their own (so
# the run can stop them whole), after the build AFTER_PID ended (0: at once), at the niceness
# given (10 by default).
start_build() {
    setsid nice -n "${4:-10}" bash -c "set -euo pipefail; while [ ${3:-0} -gt 0 ] && kill -0 ${3:-0} 2>/dev/null; do sleep 1; done
        started=\$SECONDS; $2
        echo \"--- built in \$((SECONDS - started)) s, in the background\"" >"$1" 2>&1 </dev/null &
    background_builds+=("$!")
}
await_build() { # PID: waits for the build (once) and keeps its exit code
    if [ -z "${build_codes[$1]:-}" ]; then
        build_codes[$1]=0
        wait "$1" || build_codes[$1]=$?
    fi
}
# finish_build PID LOG: waits for the build and shows its output; a failed build stops the run here.
finish_build() {
    await_build "$1"
    cat "$2"
    if [ "${build_codes[$1]}" -ne 0 ]; then
        echo "the build failed (exit code ${build_codes[$1]})" >&2
        exit "${build_codes[$1]}"
    fi
}

# slowest_tests BUILD_DIR: the 20 tests that took longest in the last ctest run of the build, so a
# run that nears CI's time limit shows which tests grew.
slowest_tests() {
    echo "--- the 20 longest tests of $1 (seconds):"
    awk 'NF == 3 { printf "%8.1f  %s\n", $3, $1 }' "$1/Testing/Temporary/CTestCostData.txt" 2>/dev/null |
        sort -rn | head -n 20 || true
}

# ctest starts the tests that took longest in its build folder's last run first (its cost data),
# so that no long program run starts late and ends the stage alone on one core. A clean clone has
# no such figures: the last run's, kept beside the dependency cache, stand in for them.
# seed_costs BUILD_DIR NAME / keep_costs BUILD_DIR NAME.
costs_cache="$CACHE/ctest-costs"
seed_costs() {
    local data="$1/Testing/Temporary/CTestCostData.txt"
    if [ ! -s "$data" ] && [ -s "$costs_cache/$2.txt" ]; then
        mkdir -p "$(dirname "$data")" && cp "$costs_cache/$2.txt" "$data" || true
    fi
}
keep_costs() {
    local data="$1/Testing/Temporary/CTestCostData.txt"
    # Written whole, then renamed: a run beside this one never reads half a file.
    if [ -s "$data" ]; then
        mkdir -p "$costs_cache" && cp "$data" "$costs_cache/$2.txt.$$" && mv "$costs_cache/$2.txt.$$" "$costs_cache/$2.txt" || true
    fi
}

# The free space on the builds' disk, shown before each large build: a full disk stops a build
# half-way with the compiler's or linker's message alone.
free_space() {
    echo "free space for the builds: $(df -h --output=avail "$TOP" 2>/dev/null | tail -n 1 | tr -d ' ')," \
        "for the tests' temporary folders: $(df -h --output=avail "${TMPDIR:-/tmp}" 2>/dev/null | tail -n 1 | tr -d ' ')"
}
# failed_excerpts BUILD_DIR: the lines that say why, of each failed test in the last ctest run, so
# the end of the output shows them beside the list (a few lines a test, for the first few tests).
failed_excerpts() {
    awk -v list="$1/Testing/Temporary/LastTestsFailed.log" '
        BEGIN { while ((getline line < list) > 0) { sub(/^[0-9]+:/, "", line); failed[line] = 1 } }
        / Testing: / { name = ($3 in failed) ? $3 : ""; shown = 0; frames = 0; leaks_shown = 0; if (name != "" && ++tests > 8) name = "" }
        name != "" && /Failure|[Ee]rror|Expected|Which is|actual|Value of|Sanitizer|Timeout|terminate|what\(\)|No such|space/ {
            if (shown == 0) print "  " name ":"
            if (++shown <= 10) print "    " substr($0, 1, 300)
        }
        # A leak is named by where it was made: its first frames, for the first few leaks.
        name != "" && /^(Direct|Indirect) leak of/ { frames = (++leaks_shown <= 3) ? 8 : 0; if (frames) print "    " $0 }
        name != "" && frames > 0 && /^    #[0-9]/ { print "      " substr($0, 1, 300); frames-- }
    ' "$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}

# Strict mode: a test that needs an OpenGL context, a display or a driver feature fails instead of
# skipping when this machine cannot give it (a developer without a display leaves this unset).
export AMBREL_STRICT_TESTS=1

# What the checkout holds before the tests, to compare with afterwards.
tree_state() { git -C "$TOP" status --porcelain 2>/dev/null || true; }
tree_before="$(tree_state)"

stage "Formatting (clang-format in check mode over every C++ file)"
# The tree's .clang-format is the only style; a file that has drifted from it fails the run.
git ls-files -z -- '*.h' '*.cpp' | xargs -0 -P "$JOBS" -n 64 clang-format --dry-run --Werror || fail "formatting"

# The compiler's cache (ccache, outside the tree) serves every build: a clean clone compiles again
# only what changed since an earlier run, in any folder (the paths it hashes are taken relative to
# the checkout). Left alone when the compilers already go through it (its compiler folder first in
# PATH, or a launcher of the caller's) or when AMBREL_CCACHE=0.
launcher=()
if [ "${AMBREL_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] &&
    [ "$(basename "$(readlink -f "$(command -v c++)")")" != ccache ]; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TOP}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
fi

stage "Linux debug (AddressSanitizer, UndefinedBehaviorSanitizer)"
free_space
cmake -S . -B build/linux-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_SANITIZE=ON -DAMBREL_BENCH=ON \
    "${launcher[@]}" >/dev/null
cmake --build build/linux-debug -j "$JOBS"
# The ThreadSanitizer tree, the optimised benches' tree and the Windows tree are built while the
# Linux tests run, at a lower priority: the tests keep the cores they use and the builds take what
# is left (the tests' last minutes, their waits on the programs they start). Each build's output is
# shown in its stage.
# Every core, but a new job starts only while the machine's load is under the core count: beside
# the tests (whose sanitizer runs hold most of the memory) a build runs a job or two, and once the
# tests end it takes the whole machine instead of half of it.
BACKGROUND_JOBS="$JOBS"
LAUNCHER="${launcher[*]}"
export TOP JOBS BACKGROUND_JOBS LAUNCHER AMBREL_MINGW_PREFIX="$CACHE/mingw64"
free_space
mkdir -p build
# ThreadSanitizer's tree is a configure of its own: it cannot share a build with AddressSanitizer,
# and only the one test executable (without the replacement of the global allocator) is built.
start_build build/linux-tsan.log 'cmake -S . -B build/linux-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_TSAN=ON $LAUNCHER >/dev/null
    cmake --build build/linux-tsan -j "$BACKGROUND_JOBS" --target h4m_thread_tests -- -l "$BACKGROUND_JOBS"'
tsan_build="$!"
start_build build/windows-release.log 'cmake -S . -B build/windows-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$AMBREL_MINGW_PREFIX" \
        -DAMBREL_STB_INCLUDE=/usr/include/stb -Dnlohmann_json_DIR=/usr/share/cmake/nlohmann_json \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$TOP/scripts/wine-run.sh" $LAUNCHER >/dev/null
    cmake --build build/windows-release -j "$BACKGROUND_JOBS" -- -l "$BACKGROUND_JOBS"' "$tsan_build"
windows_build="$!"
# The optimised benches are built with profile feedback (a counting build, its training on the
# synthetic days, the build by the counts): the longest of the three, so it starts at once, beside
# the other two, but at a lower priority still: the ThreadSanitizer and Windows trees, which the
# next stages wait for, take the cores first, and it takes what they and the tests leave. Its
# figures are taken at the end, once the tests under wine are done. The same optimised tree then
# builds every other target, the test programs too: an optimised build whose tests do not link (the
# libraries' objects hold the link-time optimiser's code beside their own) fails the run here.
start_build build/linux-bench.log 'scripts/pgo-build.sh build/linux-bench "$BACKGROUND_JOBS" benchmarks -- $LAUNCHER
    cmake --build build/linux-bench -j "$BACKGROUND_JOBS" -- -l "$BACKGROUND_JOBS"
    echo "--- every target of the optimised tree, the tests too, is built"' 0 15
bench_build="$!"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"
# Mesa's software renderer starts a drawing thread for every processor in each GL context, so with
# a test program on every core the tests run several times as many threads as there are cores, and
# their small frames spend more handing tiles between threads than drawing them. Two threads a
# context draw the same pixels (the tiles are drawn apart) in about a quarter less processor time.
# The tests here and under wine run so; the benches' figures below are taken as before.
lp_threads_set=0
if [ -z "${LP_NUM_THREADS+x}" ]; then
    export LP_NUM_THREADS=2
    lp_threads_set=1
fi
linux_ctest() { (cd build/linux-debug && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest "$@"); }
seed_costs build/linux-debug linux-debug
if ! linux_ctest -j "$JOBS" --output-on-failure --no-tests=error; then
    # LeakSanitizer's own tracer now and then crashes at a process's exit on a loaded machine
    # ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error") after every case
    # of the test passed. Only such tests run once more, one at a time; any other failure stands.
    read -r other_failures tool_crashed < <(tool_crashes build/linux-debug/Testing/Temporary/LastTest.log)
    if [ "$other_failures" -eq 0 ] && [ -n "${tool_crashed:-}" ]; then
        echo "--- LeakSanitizer's tracer crashed after these tests passed; they run once more: $tool_crashed"
        linux_ctest --output-on-failure --rerun-failed || fail "Linux tests (run again after the tracer crash)" build/linux-debug
    else
        fail "Linux tests" build/linux-debug
    fi
fi
keep_costs build/linux-debug linux-debug
slowest_tests build/linux-debug

stage "ThreadSanitizer (the H4M decode thread against the presentation)"
finish_build "$tsan_build" build/linux-tsan.log
TSAN_OPTIONS="halt_on_error=1" build/linux-tsan/tests/h4m_thread_tests \
    --gtest_filter='H4mPlaybackTest.DecodeThread*' || fail "ThreadSanitizer"

stage "Benchmarks under the sanitizers (each runs once; no figures)"
# They print no figures here, so they run side by side, each into an output file of its own; each
# works in its own temporary folder and none opens a display or a port.
bench_dir="$(mktemp -d)"
run_bench() { SDL_VIDEODRIVER=offscreen "$1" --benchmark_min_time=0 >"$2" 2>&1; }
# The run of one bench, and once more when its only fault is LeakSanitizer's crashed tracer (as with
# the tests); its last status is left in NAME.status.
sanitizer_bench() {
    local bench="$1" out
    out="$bench_dir/$(basename "$1")"
    if ! run_bench "$bench" "$out.out"; then
        if grep -q 'LeakSanitizer has encountered a fatal error' "$out.out" &&
            ! grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$out.out"; then
            echo "--- $(basename "$bench"): LeakSanitizer's tracer crashed; it runs once more"
            run_bench "$bench" "$out.out" && { echo 0 >"$out.status"; return; }
        fi
        echo 1 >"$out.status"
        return
    fi
    echo 0 >"$out.status"
}
benches=()
bench_pids=()
running_benches() { local n=0 pid; for pid in "${bench_pids[@]}"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done; echo "$n"; }
for bench in build/linux-debug/bench/*_bench; do
    [ -x "$bench" ] || continue
    benches+=("$bench")
    while [ "$(running_benches)" -ge "$JOBS" ]; do sleep 0.2; done
    sanitizer_bench "$bench" &
    bench_pids+=("$!")
done
for pid in "${bench_pids[@]}"; do wait "$pid" || true; done
for bench in "${benches[@]}"; do
    name="$(basename "$bench")"
    if [ "$(cat "$bench_dir/$name.status" 2>/dev/null)" != 0 ]; then
        echo "--- $name failed under the sanitizers; the end of its output:"
        tail -n 40 "$bench_dir/$name.out"
        fail "$name under the sanitizers"
    fi
done
rm -rf "$bench_dir"

stage "Windows x86-64 release (mingw-w64, run under wine)"
finish_build "$windows_build" build/windows-release.log
export WINEPREFIX="$CACHE/wineprefix" WINEDEBUG=-all
# Windowed tests under wine need an X server; a private Xvfb serves them.
display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
# Wait until the server answers (xdpyinfo), not a guessed time; give up after 30 s.
for _ in $(seq 300); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    echo "Xvfb on $display does not answer; the windowed tests cannot run" >&2
    exit 1
fi
# The first wine program would otherwise start wine's server and system processes, which inherit
# that program's output pipe and, while other tests keep them alive, hold it open: ctest then waits
# on the finished program until its timeout. Started here with their output elsewhere, they serve
# every test program and are stopped afterwards.
wineserver_cmd="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
"$wineserver_cmd" -p >/dev/null 2>&1 </dev/null || true
"$TOP/scripts/wine-run.sh" wineboot >/dev/null 2>&1 </dev/null || true
# The same holds for the desktop process: the first program that opens a window starts it, with
# that program's standard error, and it lives as long as any window does, so a windowed test
# program run beside others ends only at its timeout. Started here, it writes elsewhere.
"$TOP/scripts/wine-run.sh" explorer.exe /desktop >/dev/null 2>&1 </dev/null &
# A test program that still hangs under wine is stopped by its timeout and run once more.
seed_costs build/windows-release windows-release
(cd build/windows-release && ctest -j "$JOBS" --output-on-failure --no-tests=error --repeat after-timeout:2) || fail "Windows tests under wine" build/windows-release
keep_costs build/windows-release windows-release
slowest_tests build/windows-release

stage "Benchmarks, optimised build (short run, figures only)"
# The figures want a quiet machine: the tests under wine have ended, and nothing of theirs runs on.
stop_wine_and_display
unset DISPLAY
if [ "$lp_threads_set" = 1 ]; then unset LP_NUM_THREADS; fi
finish_build "$bench_build" build/linux-bench.log
for bench in build/linux-bench/bench/*_bench; do
    [ -x "$bench" ] || continue
    echo "--- $(basename "$bench")"
    SDL_VIDEODRIVER=offscreen "$bench" --benchmark_min_time=0.05 2>&1 | grep -v '^\[PC Alloc\]' || fail "$(basename "$bench"), optimised"
done

stage "The source tree after the tests"
# Tests work in temporary folders: the suite must leave the checkout as it found it.
tree_after="$(tree_state)"
if [ "$tree_after" != "$tree_before" ]; then
    echo "the tests changed the source tree (git status before and after):"
    diff <(echo "$tree_before") <(echo "$tree_after") || true
    fail "the source tree"
fi

end_stage
finished=1
echo "=== Result ==="
free_space
print_stage_times
if [ "$status" -eq 0 ]; then
    echo "every stage passed"
else
    echo "failed: $(IFS=';'; echo "${failed[*]:-see above}")"
    for dir in "${failed_test_dirs[@]}"; do
        list="$dir/Testing/Temporary/LastTestsFailed.log"
        if [ -s "$list" ]; then
            echo "--- failed tests of $dir:"
            cat "$list"
            echo "--- why, in their own output:"
            failed_excerpts "$dir"
        fi
    done
fi
exit "$status"
