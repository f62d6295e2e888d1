#pragma once
// The card file of the worker's crash test: a version number repeated through the whole file,
// so a reader can tell a whole file of one version from a mixed or cut one.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace ambrel::test {

constexpr const char* kVersionedName = "Budlet dataFile";
constexpr std::size_t kVersionedSize = 155648;  // the game's save file

inline std::vector<std::uint8_t> versionedBytes(std::uint32_t version) {
    std::vector<std::uint8_t> bytes(kVersionedSize);
    for (std::size_t i = 0; i < bytes.size(); i += sizeof version) std::memcpy(&bytes[i], &version, sizeof version);
    return bytes;
}

// The version of a whole file; nullopt when the file is missing, cut or mixed.
inline std::optional<std::uint32_t> readVersion(const std::string& path) {
    const auto bytes = platform::readFile(path);
    if (!bytes || bytes->size() != kVersionedSize) return std::nullopt;
    std::uint32_t version = 0;
    std::memcpy(&version, bytes->data(), sizeof version);
    if (*bytes != versionedBytes(version)) return std::nullopt;
    return version;
}

}  // namespace ambrel::test
