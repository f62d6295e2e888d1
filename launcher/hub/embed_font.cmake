# Writes a C++ source that carries the font file FONT (or no font when it is missing) as bytes,
# behind the functions PREFIXFontData and PREFIXFontSize of NAMESPACE declared in HEADER; run by
# ambrel_embed_fredoka_font (fredoka_font.cmake).
set(_bytes "")
set(_size 0)
if(EXISTS "${FONT}")
    file(READ "${FONT}" _hex HEX)
    string(LENGTH "${_hex}" _len)
    math(EXPR _size "${_len} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
endif()
file(WRITE "${OUT}.tmp" "// Generated at build time from the font file; not edited by hand.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\nconst unsigned char kFont[] = {${_bytes}0};\n}\nconst unsigned char* ${PREFIX}FontData() { return kFont; }\nstd::size_t ${PREFIX}FontSize() { return ${_size}; }\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
