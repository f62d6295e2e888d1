#!/usr/bin/env bash
# Runs a Windows test executable under wine with the project's prefix.
CACHE="${AMBREL_DEPS_CACHE:-$HOME/.cache/ambrel-deps}"
export WINEPREFIX="${WINEPREFIX:-$CACHE/wineprefix}" WINEDEBUG="${WINEDEBUG:--all}"
# No menu entries on the host for the shortcuts the tests make: wine's menu builder would write
# them outside the tests' folders, and it outlives the test program holding its output open.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
# Debian's wine64 package installs the loader outside PATH.
if command -v wine >/dev/null 2>&1; then exec wine "$@"; fi
if command -v wine64 >/dev/null 2>&1; then exec wine64 "$@"; fi
exec /usr/lib/wine/wine64 "$@"
