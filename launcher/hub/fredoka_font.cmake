# Where the Fredoka font that scripts/install-deps.sh fetches lies; the launcher and the map maker
# embed it at build time (embed_font.cmake).
set(_font_default "$ENV{HOME}/.cache/ambrel-deps/fonts/Fredoka_300Light.ttf")
if(DEFINED ENV{AMBREL_DEPS_CACHE})
    set(_font_default "$ENV{AMBREL_DEPS_CACHE}/fonts/Fredoka_300Light.ttf")
endif()
set(AMBREL_FREDOKA_TTF "${_font_default}" CACHE FILEPATH "Fredoka TrueType file embedded in the launcher and the map maker")
