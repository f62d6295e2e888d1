#!/usr/bin/env bash
# Installs what the build needs from Debian packages, idempotently, and builds the
# Windows cross libraries (SDL2, Dear ImGui, GoogleTest, libsodium) from Debian's sources into a
# cache folder outside the tree.
#   install-deps.sh            native packages only
#   install-deps.sh --windows  also the mingw-w64 toolchain, wine and the cross libraries
set -euo pipefail

want_windows=0
for arg in "$@"; do
    case "$arg" in
        --windows) want_windows=1 ;;
        *) echo "install-deps.sh: unknown option '$arg'" >&2; exit 2 ;;
    esac
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

native_pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libimgui-dev nlohmann-json3-dev
             libstb-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils git file clang-format
             zlib1g-dev zip python3 libcurl4-openssl-dev openssl curl libsodium-dev ccache zenity)
# zlib, zip and python3: the share-pack tests and bench only; libcurl: the tools' downloads (openssl
# and python3 make the download tests' loopback servers); curl: the launcher's font; libsodium: its
# package signatures; ccache: the compiler's cache, which a clean clone's builds reuse (test-all.sh);
# zenity: the file and folder choices of the launcher and the two tools on a desktop
windows_pkgs=(g++-mingw-w64-x86-64 mingw-w64-tools wine64 tar xz-utils autoconf automake libtool)
# autoconf, automake and libtool: the cross-build of libsodium (its Debian source has no configure)

missing=()
check() { for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done; }
check "${native_pkgs[@]}"
if [ "$want_windows" -eq 1 ]; then check "${windows_pkgs[@]}"; fi

if [ "${#missing[@]}" -gt 0 ]; then
    echo "[deps] installing: ${missing[*]}"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The launcher's interface font, Fredoka (SIL Open Font License 1.1): Debian has none, so its
# static weight-300 TrueType file comes from the npm registry's Google Fonts package, checked
# against its known digest. Without network the build embeds no font and the launcher draws with
# Dear ImGui's own.
FONT_DIR="${AMBREL_DEPS_CACHE:-$HOME/.cache/ambrel-deps}/fonts"
FONT_URL="https://registry.npmjs.org/@expo-google-fonts/fredoka/-/fredoka-0.4.1.tgz"
FONT_SHA256="2b37f5623435c27a620732f2a5ef788df8ffa193563ab1f73aa6cd5b49cdd0c7"
if [ ! -f "$FONT_DIR/Fredoka_300Light.ttf" ]; then
    font_tmp="$(mktemp -d)"
    if curl -sSfL --retry 3 -o "$font_tmp/fredoka.tgz" "$FONT_URL" &&
        tar -xzf "$font_tmp/fredoka.tgz" -C "$font_tmp" package/300Light/Fredoka_300Light.ttf package/LICENSE_FONT &&
        echo "$FONT_SHA256  $font_tmp/package/300Light/Fredoka_300Light.ttf" | sha256sum -c --status; then
        mkdir -p "$FONT_DIR"
        cp "$font_tmp/package/LICENSE_FONT" "$FONT_DIR/Fredoka-OFL.txt"
        cp "$font_tmp/package/300Light/Fredoka_300Light.ttf" "$FONT_DIR/"
        echo "[deps] Fredoka font fetched"
    else
        echo "[deps] could not fetch the Fredoka font (or its digest differs); the launcher uses its fallback font" >&2
    fi
    rm -rf "$font_tmp"
fi

[ "$want_windows" -eq 1 ] || exit 0

CACHE="${AMBREL_DEPS_CACHE:-$HOME/.cache/ambrel-deps}"
PREFIX="$CACHE/mingw64"
TOP="$(cd "$(dirname "$0")/.." && pwd)"
TOOLCHAIN="$TOP/cmake/mingw-w64-x86_64.cmake"
export AMBREL_MINGW_PREFIX="$PREFIX"  # the toolchain file searches here too
JOBS="${AMBREL_JOBS:-$(nproc)}"
WINEPREFIX_DIR="$CACHE/wineprefix"

# The cache is reused while what made it is unchanged, and made again when it changed: the cross
# libraries' recipes in this file, the toolchain file, the cross compiler and the Debian versions of
# their sources (those of the native packages built from the same sources); the wine prefix's
# recipe and wine's version. A copy of the cache on another machine is reused the same way.
section() { sed -n "/^# >>> $1/,/^# <<< $1/p" "${BASH_SOURCE[0]}"; }
libs_key="$({
    section "cross libraries"
    cat "$TOOLCHAIN"
    x86_64-w64-mingw32-g++-posix --version
    dpkg-query -W -f '${Package} ${Version}\n' libsdl2-dev libimgui-dev libsodium-dev googletest
} | sha256sum | cut -c1-16)"
wine_key="$({ section "wine prefix"; "$TOP/scripts/wine-run.sh" --version; } | sha256sum | cut -c1-16)"
if [ "$(cat "$PREFIX/.ambrel-key" 2>/dev/null)" != "$libs_key" ]; then
    if [ -d "$PREFIX" ]; then echo "[deps] the cross libraries' inputs changed (or carry no key): building them again"; fi
    rm -rf "$PREFIX" "$CACHE/build" "$CACHE/src"
fi
if [ "$(cat "$WINEPREFIX_DIR/.ambrel-key" 2>/dev/null)" != "$wine_key" ]; then
    if [ -d "$WINEPREFIX_DIR" ]; then echo "[deps] wine or the prefix's recipe changed (or it carries no key): making it again"; fi
    rm -rf "$WINEPREFIX_DIR"
fi
mkdir -p "$CACHE/src" "$CACHE/build" "$PREFIX"

# >>> cross libraries
fetch_source() {  # $1 = source package; leaves the orig tarball in $CACHE/src
    local pkg="$1"
    if ls "$CACHE/src/${pkg}_"*.orig.tar.* >/dev/null 2>&1; then return 0; fi
    if ! apt-get source --help >/dev/null 2>&1 || ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ /etc/apt/sources.list 2>/dev/null; then
        echo "[deps] adding a deb-src entry for Debian's source packages"
        sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $SUDO tee /etc/apt/sources.list.d/ambrel-deb-src.sources >/dev/null
        $SUDO apt-get update
    fi
    (cd "$CACHE/src" && apt-get source --download-only "$pkg" 2>&1 | grep -v -i 'sandbox' || true)
    ls "$CACHE/src/${pkg}_"*.orig.tar.* >/dev/null 2>&1 || { echo "[deps] could not fetch the source of $pkg" >&2; exit 1; }
}

unpack() {  # $1 = source package, $2 = target folder
    rm -rf "$2"; mkdir -p "$2"
    tar -xf "$(ls "$CACHE/src/${1}_"*.orig.tar.* | head -n 1)" -C "$2" --strip-components=1
}

build_sdl2() {
    unpack libsdl2 "$CACHE/build/sdl2-src"
    cmake -S "$CACHE/build/sdl2-src" -B "$CACHE/build/sdl2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    cmake --build "$CACHE/build/sdl2" -j "$JOBS"
    cmake --install "$CACHE/build/sdl2"
}

build_imgui() {  # after SDL2, whose package its backend finds
    unpack imgui "$CACHE/build/imgui-src"
    mkdir -p "$CACHE/build/imgui-cmake"
    cat > "$CACHE/build/imgui-cmake/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.20)
project(imgui CXX)
set(S "$CACHE/build/imgui-src")
find_package(SDL2 REQUIRED CONFIG)
add_library(imgui STATIC \${S}/imgui.cpp \${S}/imgui_draw.cpp \${S}/imgui_tables.cpp \${S}/imgui_widgets.cpp
    \${S}/imgui_demo.cpp \${S}/backends/imgui_impl_sdl.cpp \${S}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui PUBLIC \${S} \${S}/backends)
target_link_libraries(imgui PRIVATE SDL2::SDL2-static)
install(TARGETS imgui ARCHIVE DESTINATION lib)
install(FILES \${S}/imgui.h \${S}/imconfig.h \${S}/imgui_internal.h \${S}/imstb_rectpack.h \${S}/imstb_textedit.h
    \${S}/imstb_truetype.h DESTINATION include/imgui)
install(FILES \${S}/backends/imgui_impl_sdl.h \${S}/backends/imgui_impl_opengl3.h
    \${S}/backends/imgui_impl_opengl3_loader.h DESTINATION include/imgui/backends)
CM
    cmake -S "$CACHE/build/imgui-cmake" -B "$CACHE/build/imgui" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
    cmake --build "$CACHE/build/imgui" -j "$JOBS"
    cmake --install "$CACHE/build/imgui"
}

build_sodium() {  # the launcher's package signatures; Debian's source has no configure
    unpack libsodium "$CACHE/build/sodium-src"
    cd "$CACHE/build/sodium-src"
    ./autogen.sh -s
    ./configure --host=x86_64-w64-mingw32 --prefix="$PREFIX" --disable-shared --enable-static \
        --disable-dependency-tracking
    make -j "$JOBS"
    make install
}

build_gtest() {
    cmake -S /usr/src/googletest -B "$CACHE/build/gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -Dgtest_disable_pthreads=OFF
    cmake --build "$CACHE/build/gtest" -j "$JOBS"
    cmake --install "$CACHE/build/gtest"
}
# <<< cross libraries

# >>> wine prefix
make_wine_prefix() {
    WINEDEBUG=-all WINEPREFIX="$WINEPREFIX_DIR" "$TOP/scripts/wine-run.sh" wineboot -i || true
    # Crash tests end their probes on purpose: no crash dialog, no debugger attached.
    WINEDEBUG=-all WINEPREFIX="$WINEPREFIX_DIR" "$TOP/scripts/wine-run.sh" reg add \
        'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f || true
    WINEDEBUG=-all WINEPREFIX="$WINEPREFIX_DIR" "$TOP/scripts/wine-run.sh" reg delete \
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f || true
    # wine's server writes the registry files as it ends, a few seconds after the last program.
    WINEPREFIX="$WINEPREFIX_DIR" "$(command -v wineserver || echo /usr/lib/wine/wineserver)" -w || true
    [ -f "$WINEPREFIX_DIR/system.reg" ]
}
# <<< wine prefix

# The missing pieces are made side by side (SDL2 before Dear ImGui), each in a subshell with its
# output in a log of its own that is shown when it fails; a piece is marked made once it is whole.
job_pids=()
job_names=()
in_background() {  # NAME COMMAND...
    local name="$1"
    shift
    ("$@") >"$CACHE/build/${name// /-}.log" 2>&1 </dev/null &
    job_pids+=($!)
    job_names+=("$name")
}
need() { [ ! -f "$PREFIX/.made-$1" ]; }
made() { touch "$PREFIX/.made-$1"; }
sdl2_and_imgui() {
    if need sdl2; then build_sdl2; made sdl2; fi
    build_imgui
    made imgui
}
if need sdl2 || need imgui; then fetch_source libsdl2; fetch_source imgui; fi
if need sodium; then fetch_source libsodium; fi
if need sdl2 || need imgui; then in_background "SDL2 and Dear ImGui" sdl2_and_imgui; fi
if need sodium; then in_background "libsodium" eval 'build_sodium; made sodium'; fi
if need gtest; then in_background "GoogleTest" eval 'build_gtest; made gtest'; fi
if [ "$(cat "$WINEPREFIX_DIR/.ambrel-key" 2>/dev/null)" != "$wine_key" ]; then
    in_background "the wine prefix" eval 'make_wine_prefix; echo "$wine_key" >"$WINEPREFIX_DIR/.ambrel-key"'
fi
# The libraries' key is written once all of them are whole, the prefix's once it is made.
failed_jobs=0
for i in "${!job_pids[@]}"; do
    if wait "${job_pids[$i]}"; then
        echo "[deps] ${job_names[$i]} for Windows made"
    else
        log="$CACHE/build/${job_names[$i]// /-}.log"
        echo "[deps] ${job_names[$i]} for Windows failed; the end of its log ($log):" >&2
        tail -n 40 "$log" >&2
        failed_jobs=1
    fi
done
if need sdl2 || need imgui || need sodium || need gtest; then exit 1; fi
echo "$libs_key" >"$PREFIX/.ambrel-key"
[ "$failed_jobs" -eq 0 ] || exit 1
echo "[deps] Windows libraries ready in $PREFIX"
