#pragma once
// The kit's sample model with display lists in the layout the mesh's vertex format names, so the
// tools' reader decodes them: the arm a strip of four vertices with matrix bytes and texture
// coordinates (two triangles), the body two lists of one coloured triangle each.
#include <cstdint>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/mod_writer.h"

namespace ambrel::test {

inline constexpr std::uint32_t kArmFormat = 0x9;   // matrix byte, texture-coordinate set 0
inline constexpr std::uint32_t kBodyFormat = 0x4;  // colour index

// Zero bytes after a list's end command up to a multiple of 32 bytes, as the game's lists are stored.
inline std::vector<std::uint8_t> paddedList(BeWriter w) {
    w.u8(0);
    while (w.size() % 32 != 0) w.u8(0);
    return w.data();
}

inline SampleModel toolSampleModel() {
    SampleModel m = sampleModel();
    BeWriter strip;
    strip.u8(0x98).u16(4);
    for (std::uint16_t v = 0; v < 4; ++v) strip.u8(static_cast<std::uint8_t>(3 * (v % 3))).u16(v).u16(0).u16(v);
    BeWriter tri;
    tri.u8(0x90).u16(3);
    for (std::uint16_t v = 0; v < 3; ++v) tri.u16(v).u16(0).u16(v % 2);
    m.meshes[0].attributeFlags = kArmFormat;
    m.meshes[0].groups[0].dispLists = {ModDispList{0x2, 2, paddedList(strip)}};
    m.meshes[1].attributeFlags = kBodyFormat;
    m.meshes[1].groups[0].dispLists = {ModDispList{0, 1, paddedList(tri)}, ModDispList{1, 1, paddedList(tri)}};
    return m;
}

}  // namespace ambrel::test
