#pragma once
// Builds animation files: the .dck / .dca token texts and the binary form of bundle objects.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct AnimChannelDesc {
    int count = 0;
    int offset = 0;
    int tangentMode = 0;  // key-framed only
};

struct AnimJointDesc {
    int index = 0;
    int parent = -1;
    // sx, sy, sz, rx, ry, rz, tx, ty, tz
    std::array<AnimChannelDesc, 9> channels{};
};

struct AnimFileDesc {
    int numJoints = 1;
    int numFrames = 31;
    std::vector<float> scale;
    std::vector<float> rotation;  // degrees in the text forms
    std::vector<float> translation;
    std::vector<AnimJointDesc> joints;
    bool declareSizes = true;  // write "size n" at the head of each value list
};

// The key-framed (.dck) or per-frame (.dca) text.
std::string animText(const AnimFileDesc& desc, bool keyed);
// The binary payload of a bundle object of kind 3 (key-framed) or 2 (per-frame).
std::vector<std::uint8_t> animBinary(const AnimFileDesc& desc, bool keyed);

// One joint whose rz channel has the keys (0, 0 deg, tangent 0) and (30, 90 deg, tangent 0);
// every other channel is constant (scale 1, rotation 0, translation 0).
AnimFileDesc sampleKeyedRotation();
// The same turn of both joints of the sample model, "root" and "arm" below it.
AnimFileDesc sampleModelRotation();

}  // namespace ambrel::test
