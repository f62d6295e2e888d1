#pragma once
// Wavefront OBJ files with their MTL libraries and PNG textures, read into the imported-mesh
// record: positions scaled, no axis exchanged, every triangle's winding reversed, every material
// one texture image (the decoded file or an 8 x 8 image of its flat colour).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "maplib/modelbuild/mesh_model_builder.h"

namespace am {

// The summary of one import shown to the user (also filled by the COLLADA reader).
struct ObjInfo {
    std::uint64_t triangles = 0;
    std::uint64_t vertices = 0;
    std::uint64_t materials = 0;
    std::uint64_t texturesLoaded = 0;
    std::array<float, 3> boundsMin{0.0f, 0.0f, 0.0f};
    std::array<float, 3> boundsMax{0.0f, 0.0f, 0.0f};
    std::string warnings;  // one line per warning, each ending with "\n"
    // The material libraries and pictures the reader opened, in the order it opened them (each
    // once): what an import drew on besides the model file itself.
    std::vector<std::string> filesRead;
};

struct MtlMaterial {
    std::array<float, 3> diffuse{0.8f, 0.8f, 0.8f};
    float alpha = 1.0f;
    std::string texture;  // as written in the file
};

using MtlTable = std::map<std::string, MtlMaterial>;

bool readObj(const std::string& path, float scale, ambrel::MeshModInput& out, ObjInfo& info, std::string& err);
void readMtl(const std::string& path, MtlTable& table);
// The file name of a trimmed "mtllib" or "map_Kd" line, its options skipped.
std::string fileArgument(const std::string& line);

// Shared with the COLLADA reader: a material's flat colour as an 8 x 8 image, channels clamped
// to 0..1 and truncated to bytes.
RgbaImage flatColourImage(float red, float green, float blue, float alpha);
// The folder part of a UTF-8 path ("" for a bare name).
std::string parentFolder(const std::string& path);
// Removes the triangles that use a position that is not a finite number (a NaN or infinite
// coordinate in the file, or a matrix of them); how many went.
std::uint64_t dropNonFiniteFaces(ambrel::MeshModInput& out);
// The warning line for faces `dropNonFiniteFaces` removed, when there were any.
void noteNonFiniteFaces(std::uint64_t dropped, ObjInfo& info);
// Finishes an import's summary: counts and the bounds over every position.
void finishInfo(const ambrel::MeshModInput& out, ObjInfo& info);

}  // namespace am
