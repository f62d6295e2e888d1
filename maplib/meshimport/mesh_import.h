#pragma once
// Importing a mesh file (OBJ or COLLADA, by extension) and storing it as a game model in the
// map's own "meshes" folder, where the map names it "map:meshes/<name>.mod".
#include <string>

#include "maplib/meshimport/obj_reader.h"
#include "maplib/modelbuild/mesh_model_builder.h"

namespace am {

bool importMesh(const std::string& path, float scale, ambrel::MeshModInput& out, ObjInfo& info, std::string& err);
// On success `assetId` names the stored model; `info` describes the import whenever the import
// itself succeeded, also when building or writing failed afterwards.
bool saveImportedMesh(const std::string& srcPath, const std::string& mapFolder, float scale, std::string& assetId,
                      ObjInfo& info, std::string& err);

// The lower-cased extension of a path's file name, the dot included ("" when it has none).
std::string meshFileExtension(const std::string& path);
// The stored model's name for a source file: letters (lower-cased), digits, "_" and "-" kept,
// every other byte "_"; "malla" when nothing is left.
std::string importedMeshName(const std::string& srcPath);

}  // namespace am
