#pragma once
// The interface font carried in the program (Fredoka, SIL Open Font License 1.1); empty when the
// build found no font file, and the hub then draws with Dear ImGui's own font.
#include <cstddef>

namespace budlet::launcher {

const unsigned char* hubFontData();
std::size_t hubFontSize();

}  // namespace budlet::launcher
