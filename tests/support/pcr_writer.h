#pragma once
// Writes particle definition (.pcr) files: a header, a colour-key table and a generator record,
// big-endian, with the key tables and optional blocks the flags announce.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct PcrColourKey {
    float time = 0.0f;
    std::array<std::uint8_t, 4> colour{255, 255, 255, 255};
    std::array<std::uint8_t, 4> env{0, 0, 0, 255};
};

struct PcrKeyTable {
    std::vector<float> times;
    std::vector<float> values;
};

struct PcrVec {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct PcrDefinition {
    // Header and colour keys.
    bool sprite = true;
    float streakLength = 1.0f;
    float streakOffset = 0.0f;
    std::uint8_t blend = 0;
    std::uint8_t keyLength = 30;
    std::uint8_t mode = 0;  // hold flag; oriented: orientation code << 1, streak basis << 5
    std::vector<PcrColourKey> keys{PcrColourKey{0.0f, {255, 255, 255, 255}, {0, 0, 0, 255}},
                                   PcrColourKey{1.0f, {255, 0, 0, 0}, {0, 0, 255, 255}}};
    // Generator record, in file order.
    std::uint32_t flags = 5;
    PcrVec offset, direction{0.0f, 1.0f, 0.0f}, extent;
    float spread = 0.0f;
    float rate = 2.0f;
    PcrKeyTable rateKeys;  // written in place of the rate with flag 0x40 or 0x80
    float rateJitter = 0.0f, innerRadius = 0.0f, radius = 0.0f;
    PcrKeyTable radiusKeys;  // flag 0x100 or 0x200
    float speed = 3.0f;
    PcrKeyTable speedKeys;  // flag 0x400 or 0x800
    float speedJitter = 0.0f, drag = 0.99f, dragJitter = 0.0f, maxSpeed = 0.0f;
    float scaleInEnd = 0.0f, scaleOutStart = 1.0f, scaleBirth = 0.0f, scaleDeath = 0.0f;
    float size = 1.0f, sizeJitter = 0.0f;
    float alphaInEnd = 0.0f, alphaOutStart = 1.0f, alphaFlicker = 0.0f, lifetimeJitter = 0.0f;
    std::int16_t rotationSpeed = 0, rotationSpeedJitter = 0, rotationRange = 0;
    std::int16_t lifetime = 50, cycleLength = 80;
    std::uint8_t forceDelay = 0, randomByteRange = 0, cycleCount = 0, blendMode = 0, depthMode = 0;
    // Optional blocks, each written when its flag is set.
    PcrVec acceleration;  // 0x10000
    PcrVec drift;         // 0x20000
    PcrVec vortexAxis{0.0f, 1.0f, 0.0f};
    float vortexAngle = 0.0f, vortexPull = 0.0f, vortexRadius = 0.0f, vortexSoftness = 1.0f;  // 0x40000
    PcrVec attractor;
    float attractorStrength = 0.0f;  // 0x80000
    PcrVec attractor2;
    float attractor2Strength = 0.0f;  // 0x100000
    PcrVec turbulenceStrength;
    std::uint8_t turbulenceShift = 0, turbulenceIndex = 0, turbulenceOffset = 0;  // 0x200000
    float jitter = 0.0f;                                                          // 0x400000
    PcrVec columnAxis{0.0f, 1.0f, 0.0f};
    float columnLift = 0.0f, columnPull = 0.0f;  // 0x800000
    float childSize = 1.0f, childAlpha = 1.0f, childScatter = 0.0f;
    std::array<std::uint8_t, 4> childColour{0, 0, 0, 255};
    std::uint8_t childLifetime = 5, childInterval = 5;  // 0x2000
};

// Header offset of the colour-key table for the definition's draw way.
std::size_t pcrKeyTableOffset(const PcrDefinition& definition);
std::vector<std::uint8_t> writePcr(const PcrDefinition& definition);
// Writes the file (making its folders); false on failure.
bool savePcr(const PcrDefinition& definition, const std::string& path);

}  // namespace ambrel::test
