#pragma once
// The map maker's interface font, embedded at build time; a size of 0 when the build had none.
#include <cstddef>

namespace am {

const unsigned char* makerFontData();
std::size_t makerFontSize();

}  // namespace am
