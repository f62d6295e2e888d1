#pragma once
// The model maker's interface font, embedded at build time; a size of 0 when the build had none.
#include <cstddef>

namespace mm {

const unsigned char* modelFontData();
std::size_t modelFontSize();

}  // namespace mm
