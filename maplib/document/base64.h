#pragma once
// Base64 of the standard alphabet, as map.json stores its byte arrays. Writing pads with "=";
// reading skips "=", spaces and line breaks wherever they stand and refuses every other byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

std::string base64Encode(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> base64Decode(const char* text, std::size_t length);

}  // namespace ambrel
