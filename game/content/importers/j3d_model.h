#pragma once
// The second game's J3D models (.bmd): the skeleton's bind pose, the texture directory, two colours
// per material and every shape as skinned triangle corners in model space. Nothing is drawn and no
// animation is kept; anything the reader does not accept throws hdmodels::Error (single bytes read
// past the end throw std::out_of_range).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ambrel::j3d {

using Matrix = std::array<float, 16>;  // row by row, translation in 3, 7, 11

struct Vertex {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
    std::uint8_t colour[4] = {255, 255, 255, 255};
    std::int32_t joints[4] = {};
    float weights[4] = {};
};

struct Shape {
    std::int32_t material = -1;
    std::int32_t texture = -1;
    bool hasTexCoords = false;
    bool hasColours = false;
    std::vector<Vertex> vertices;  // three per triangle
};

struct Model {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> jointNames;
    std::vector<Matrix> jointMatrices;  // joint space to model space
    std::vector<std::string> textureNames;
    std::vector<std::uint64_t> textureHeaders;  // positions in bytes
    std::vector<std::array<std::int32_t, 4>> registerColours;
    std::vector<std::array<std::int32_t, 4>> materialColours;
    std::vector<Shape> shapes;
};

struct Envelope {
    std::int32_t joints[4] = {};
    float weights[4] = {};
};

struct VertexArray {
    std::uint64_t data = 0;
    std::int32_t componentType = 0;
    std::int32_t shift = 0;
    std::int32_t componentCount = 0;
};

Model readModel(std::span<const std::uint8_t> bytes);
std::vector<std::string> readNameTable(std::span<const std::uint8_t> bytes, std::size_t position);
float readComponent(std::span<const std::uint8_t> bytes, const VertexArray& array, std::size_t element,
                    std::size_t component);
// Appends a, b, c, or a, c, b when that agrees better with the corners' normals.
void emitTriangle(const std::vector<Vertex>& corners, std::size_t a, std::size_t b, std::size_t c,
                  std::vector<Vertex>& triangles);

}  // namespace ambrel::j3d
