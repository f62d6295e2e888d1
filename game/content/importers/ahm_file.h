#pragma once
// The HD model file (.ahm): named bones with inverse bind matrices and up to eight skinned
// triangle-list parts, each with its own RGBA texture. Little-endian, no padding. The writer
// refuses models that readers would refuse; the reader applies the limits every reader applies.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ambrel {

struct AhmVertex {
    float position[3] = {};
    float normal[3] = {};
    float u = 0;           // to the right
    float v = 0;           // downward from the texture's first row
    float joints[4] = {};  // whole bone indices
    float weights[4] = {};
};

struct AhmBone {
    std::string name;
    std::vector<float> matrix;  // 16: inverse bind matrix row by row, translation in 3, 7, 11
};

struct AhmTexture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, R G B A per texel
};

struct AhmPart {
    std::vector<AhmVertex> vertices;  // three per triangle
    AhmTexture texture;
    std::uint32_t flags = 0;
};

// Part flags.
inline constexpr std::uint32_t kAhmDoubleSided = 2;
inline constexpr std::uint32_t kAhmUntinted = 4;

// The format's limits.
inline constexpr std::uint32_t kAhmMaxBones = 64;
inline constexpr std::uint32_t kAhmMaxParts = 8;
inline constexpr std::size_t kAhmMaxBoneName = 63;
inline constexpr std::uint32_t kAhmMaxVertices = 200000;
inline constexpr std::uint64_t kAhmMaxTextureBytes = 64ull << 20;
inline constexpr std::size_t kAhmMatrixFloats = 16;

// The first limit of the format the model breaks, as a message; empty when it keeps them all.
std::string ahmLimitFault(const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts);
// The file's bytes: version 2 when any part has flags, else 1. The model must keep the limits.
std::vector<std::uint8_t> ahmImage(const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts);
// The version 3 bytes, whose header carries the model flags word (bit 0: the game carries each
// joint's animated change onto the bone's own bind pose). The model must keep the limits.
std::vector<std::uint8_t> ahmImage(const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts,
                                   std::uint32_t modelFlags);
// Writes the file through an atomic replace and logs it; throws hdmodels::Error for a model
// outside the limits (writing nothing) and when the file cannot be written.
void writeAhm(const std::string& path, const std::vector<AhmBone>& bones, const std::vector<AhmPart>& parts);

struct AhmModel {
    std::uint32_t version = 0;
    std::uint32_t options = 0;  // version 3 only
    std::vector<AhmBone> bones;
    std::vector<AhmPart> parts;  // vertex joints read back as bone index bytes
    bool trailing = false;       // bytes followed the last part
};
// Reads a file's bytes as every reader does; none when any check refuses it. `headerFault`, when
// given, tells whether the refusal came from the header (magic, version, counts, model flags).
std::optional<AhmModel> readAhm(std::span<const std::uint8_t> bytes, bool* headerFault = nullptr);

}  // namespace ambrel
