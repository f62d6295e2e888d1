#pragma once
// Builds the player camera's parameter files: a version, then the int table and the floats,
// plain below version 7 and counted from version 7 on.
#include <cstdint>
#include <vector>

namespace ambrel::test {

struct CameraParmsDesc {
    int version = 7;
    std::vector<int> ints;
    std::vector<float> floats;
};

std::vector<std::uint8_t> cameraParmsFile(const CameraParmsDesc& desc);

// The game camera's form of the file: the version, then the ints and the floats without counts.
std::vector<std::uint8_t> gameCameraParmsFile(const CameraParmsDesc& desc);

}  // namespace ambrel::test
