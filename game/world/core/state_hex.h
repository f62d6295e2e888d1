#pragma once
// Saved object and cache states as text: two lowercase hexadecimal digits per byte.
#include <cstdint>
#include <string>
#include <vector>

class Creature;

std::string encodeStateHex(const std::uint8_t* bytes, std::size_t count);
// The creature saves its state (Creature::doSave) into a 256-byte memory stream; every written
// byte becomes two digits.
std::string encodeCreatureStateHex(Creature& creature);
// A mission object's saved state: 1-512 characters of even length, else nothing (an empty
// result); at most 256 bytes.
std::vector<std::uint8_t> decodeObjectStateHex(const std::string& text);
// A cache image: length / 2 bytes, each pair high and low four bits; a character below 'a' is
// taken as a decimal digit, any other counts from 'a' = 10.
std::vector<std::uint8_t> decodeCacheImageHex(const std::string& text);
