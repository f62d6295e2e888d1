#pragma once
// GLSL 1.40 text of a specialised TEV fragment program: everything the key fixes (inputs,
// operations, swizzles, output registers, alpha test, fog) is written as straight-line constant
// code; everything that changes between draws stays a uniform under the ubershader's names.
#include <string>

#include "game/gx/programs/tev_program.h"

namespace ambrel::gl {

// The whole fragment source for the key.
std::string tevFragmentSource(const TevKey& key);
// Appends the block of one stage (0..n-1).
void generateTevShader(std::string& text, const TevKey& key, int stage);
// The condition of one alpha comparison on prev.a; empty for never (0), always (7) and others.
std::string alphaTestExpression(unsigned compare, const char* reference);
// "\t<v> = <v>.<letters>;\n", or nothing for the identity table.
void appendSwizzle(std::string& line, const char* variable, const std::uint8_t table[4]);

}  // namespace ambrel::gl
