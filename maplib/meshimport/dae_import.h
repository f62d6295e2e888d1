#pragma once
// The COLLADA importer's state and steps, shared by its material, geometry and scene parts. Only
// the mesh import includes this header.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "maplib/meshimport/obj_reader.h"
#include "maplib/meshimport/xml_reader.h"
#include "maplib/modelbuild/mesh_model_builder.h"

namespace am {

// Row-major; a point is M times the column (x, y, z, 1), the translation in the fourth column.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float at(int row, int col) const { return m[static_cast<std::size_t>(row * 4 + col)]; }
    float& at(int row, int col) { return m[static_cast<std::size_t>(row * 4 + col)]; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);

struct DaeColour {
    float r = 0.8f, g = 0.8f, b = 0.8f, a = 1.0f;
};

// Limits on what a document's instancing can multiply: nodes may instance nodes, so a small
// file could otherwise ask for an exponential walk.
constexpr std::uint64_t kMaxDaeNodeVisits = 200000;
constexpr std::size_t kMaxDaeTriangles = 2000000;
// Each of positions, normals and texture coordinates: every instance appends its own.
constexpr std::size_t kMaxDaeVertices = 2000000;
constexpr int kMaxDaeDepth = 64;

struct DaeImport {
    DaeImport(ambrel::MeshModInput& meshOut, ObjInfo& infoOut) : mesh(meshOut), info(infoOut) {}

    IdIndex ids;
    std::string baseDir;
    ambrel::MeshModInput& mesh;
    ObjInfo& info;
    std::map<std::string, std::int32_t> materialCache;
    std::map<std::string, std::int32_t> textureCache;
    std::set<std::vector<std::int64_t>> seenLayers;
    std::uint64_t removedLayers = 0;
    std::uint64_t skippedFaces = 0;
    std::uint64_t nodeVisits = 0;
    bool overBudget = false;  // the walk stopped at one of the limits above
};

// A text with every blank removed (references and axis names are written with line breaks).
std::string withoutBlanks(const std::string& text);
std::string colourKey(const DaeColour& colour);
std::int32_t resolveMaterial(DaeImport& import, const std::string& reference);
// The file an image reference names, kept inside the document's folder.
std::string resolveImagePath(const std::string& baseDir, const std::string& reference);
void readGeometry(DaeImport& import, const XmlNode& geometry, const Mat4& world,
                  const std::map<std::string, std::string>& binding);
void visitNode(DaeImport& import, const XmlNode& node, const Mat4& parent, int depth);

bool readDae(const std::string& path, float scale, ambrel::MeshModInput& out, ObjInfo& info, std::string& err);

}  // namespace am
