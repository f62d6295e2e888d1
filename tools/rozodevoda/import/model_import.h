#pragma once
// Model import: the entry point chooses the importer by the file's extension. Every importer takes
// the UTF-8 path, the record to fill and an error text; on false the error holds one message in
// the interface language and the record is to be discarded.
#include <string>

#include "tools/rozodevoda/import/imp_model.h"

namespace mm {

// Clears `model`, sets its path and hands it to the importer of the lower-cased extension.
bool importModel(const std::string& path, ImpModel& model, std::string& error);

// glTF 2.0: JSON text with external or data-URI buffers, or the binary container (.glb, .vrm),
// with its skins as bones and a VRM model's humanoid names.
bool importGltf(const std::string& path, ImpModel& model, std::string& error);

// Wavefront OBJ with its MTL library and textures, through the tools' shared reader.
bool importObj(const std::string& path, ImpModel& model, std::string& error);

// FBX, binary 7.x or ASCII: skin clusters and limb nodes as bones, materials with their textures,
// every mesh instance in the file's default pose, turned to right-handed +Y up.
bool importFbx(const std::string& path, ImpModel& model, std::string& error);

// A built HD model read back: one material per part, the bones with the standard hierarchy.
bool importAhm(const std::string& path, ImpModel& model, std::string& error);

}  // namespace mm
