#pragma once
// The small rules shared by character packs and installed characters: character ids, the quick
// check of a model file, safe names below a project folder, whole-file writes, and the ZIP
// checksum.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace am {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size);
bool isValidCharacterId(const std::string& id);
std::string characterId(const std::string& name, const Bytes& bytes);
bool checkModelFile(const Bytes& bytes, std::string& error);
bool isSafePackPath(const std::string& name);
bool writeFileAtomic(const std::filesystem::path& target, const Bytes& bytes, std::string& error);

}  // namespace am
