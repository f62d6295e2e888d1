/*
 * Serialises a camera description into big-endian 32-bit words. In cameraParmsFile the version
 * decides whether counts precede the two tables, while gameCameraParmsFile leaves them out at any
 * version.
 */
#include "tests/support/camera_parms_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {

constexpr int kCountedLayoutVersion = 7;

}  // namespace

std::vector<std::uint8_t> cameraParmsFile(const CameraParmsDesc& desc) {
    BeWriter w;
    w.s32(desc.version);
    // Two ints and one float take 24 bytes at version 7 and 16 at version 6.
    const bool counted = desc.version >= kCountedLayoutVersion;
    if (counted) w.s32(static_cast<int>(desc.ints.size()));
    for (int v : desc.ints) w.s32(v);
    if (counted) w.s32(static_cast<int>(desc.floats.size()));
    for (float v : desc.floats) w.f32(v);
    return w.data();
}

std::vector<std::uint8_t> gameCameraParmsFile(const CameraParmsDesc& desc) {
    BeWriter w;
    w.s32(desc.version);
    for (int v : desc.ints) w.s32(v);
    for (float v : desc.floats) w.f32(v);
    return w.data();
}

}  // namespace ambrel::test
