#pragma once
// Small J3D models (.bmd) of the second game built in memory: a flat joint list (or given scene
// nodes), float vertex arrays, envelopes, draw matrices, materials, textures in the console
// formats and shapes of triangle lists, strips or fans. Also standalone textures (.bti).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ambrel::test {

struct J3dJoint {
    std::string name;
    std::array<float, 3> scale = {1, 1, 1};
    std::array<std::int16_t, 3> rotation = {};  // 0x4000 a quarter turn
    std::array<float, 3> translation = {};
};

struct J3dCorner {
    std::uint8_t matrix = 0;  // matrix slot; written as slot * 3
    std::uint16_t position = 0, normal = 0, colour = 0, texCoord = 0;
};

struct J3dPrimitive {
    std::uint8_t opcode = 0x90;  // 0x90 list, 0x98 strip, 0xA0 fan
    std::vector<J3dCorner> corners;
};

struct J3dPacket {
    std::vector<std::uint16_t> matrices = {0};  // draw matrix per slot, 0xFFFF keeps the slot
    std::vector<J3dPrimitive> primitives;
};

struct J3dShape {
    std::int32_t material = -1;  // for the default scene nodes; -1: the nodes never name the shape
    bool colours = false;
    bool texCoords = false;
    std::vector<J3dPacket> packets;
};

struct J3dMaterial {
    std::int32_t texture = -1;
    std::optional<std::array<std::int16_t, 4>> registerColour;
    std::optional<std::array<std::uint8_t, 4>> materialColour;
};

struct J3dTexture {
    std::string name;
    std::uint8_t format = 5;
    std::uint16_t width = 0, height = 0;
    std::vector<std::uint8_t> data;
};

struct J3dDraw {
    bool weighted = false;
    std::uint16_t index = 0;  // envelope when weighted, else joint
};

struct J3dModelSpec {
    std::vector<J3dJoint> joints;
    // Scene nodes (type, index) before the end node; empty: every joint at the root, then each
    // shape after its material.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> nodes;
    std::vector<std::vector<std::pair<std::uint16_t, float>>> envelopes;  // (joint, weight)
    std::vector<J3dDraw> draws = {{false, 0}};
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<float, 2>> texCoords;
    std::vector<std::array<std::uint8_t, 4>> colours;
    std::uint32_t colourType = 5;  // R, G, B, A bytes
    std::vector<J3dMaterial> materials;
    std::vector<J3dTexture> textures;
    std::vector<J3dShape> shapes;
    std::vector<std::string> omit;  // section tags left out
};

std::vector<std::uint8_t> j3dModel(const J3dModelSpec& spec);
// A .bti file: the 32-byte texture header, then the texels.
std::vector<std::uint8_t> j3dBti(const J3dTexture& texture);
// A model of the standard joints with one rigid triangle per shape: texture < 0 untextured.
J3dModelSpec j3dStandardModel(const std::vector<std::int32_t>& shapeTextures, const std::vector<J3dTexture>& textures);

}  // namespace ambrel::test
