# Where the Fredoka font that scripts/install-deps.sh fetches lies; the launcher and the tools
# embed it at build time (embed_font.cmake).
set(_font_default "$ENV{HOME}/.cache/ambrel-deps/fonts/Fredoka_300Light.ttf")
if(DEFINED ENV{AMBREL_DEPS_CACHE})
    set(_font_default "$ENV{AMBREL_DEPS_CACHE}/fonts/Fredoka_300Light.ttf")
endif()
set(AMBREL_FREDOKA_TTF "${_font_default}" CACHE FILEPATH "Fredoka TrueType file embedded in the launcher and the tools")

# Compiles the font's bytes into TARGET behind PREFIXFontData() and PREFIXFontSize() of NAMESPACE,
# declared in HEADER (a path from the source root). Without the file the size is 0 and the
# configure names PROGRAM as the one that falls back to its own font.
function(ambrel_embed_fredoka_font TARGET HEADER NAMESPACE PREFIX PROGRAM)
    set(_depends "")
    if(EXISTS "${AMBREL_FREDOKA_TTF}")
        set(_depends "${AMBREL_FREDOKA_TTF}")
    else()
        message(STATUS "Fredoka font not found (${AMBREL_FREDOKA_TTF}): ${PROGRAM} uses its fallback font")
    endif()
    set(_embed ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_font.cmake)
    set(_cpp ${CMAKE_CURRENT_BINARY_DIR}/${PREFIX}_font_data.cpp)
    add_custom_command(OUTPUT ${_cpp}
                       COMMAND ${CMAKE_COMMAND} -DFONT=${AMBREL_FREDOKA_TTF} -DOUT=${_cpp} -DHEADER=${HEADER}
                               -DNAMESPACE=${NAMESPACE} -DPREFIX=${PREFIX} -P ${_embed}
                       DEPENDS ${_embed} ${_depends}
                       VERBATIM)
    target_sources(${TARGET} PRIVATE ${_cpp})
endfunction()
