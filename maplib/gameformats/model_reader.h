#pragma once
// The game model reader: walks the chunks of a .mod file held in memory and fills an
// ambrel::Model, checking every count against the bytes left before sizing anything from it. A
// damaged file is refused with one message (the stored Spanish texts, untranslated).
#include <cstddef>
#include <cstdint>
#include <string>

#include "maplib/gameformats/model.h"

namespace ambrel {

// Triangles one model may decode to: far above any stage of the game, low enough that a small
// file of long strips cannot ask for gigabytes.
inline constexpr std::size_t kMaxModelTriangles = std::size_t{1} << 20;

// `data` may be null when `size` is 0. On failure `model` holds what was read so far.
bool parseModel(const std::uint8_t* data, std::size_t size, Model& model, std::string& error);

// Reads the whole file and parses it; "no se puede abrir " + path when it cannot be opened.
bool readModelFile(const std::string& path, Model& model, std::string& error);

}  // namespace ambrel
